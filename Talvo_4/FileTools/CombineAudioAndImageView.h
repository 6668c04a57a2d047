#pragma once

#include "TalvoKit/Media/MediaFile.h"

#include <QCoroTask>
#include <QDialog>
#include <QFileDialog>
#include <QList>
#include <QPointer>
#include <QUrl>

#include <memory>

class CenteredProgressView;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

// The dialog that makes a video of an audio file and a picture. Opened for
// an audio file (not a video) or a picture, the base file, it asks for a
// file of the other kind with a file chooser (each kind remembering its own
// folder), probes it and then confirms: the audio bitrate, and more files of
// the base file's kind from its group. Combine makes a new group of the base
// file and the chosen ones under a preset that pairs each with the other
// file, which the user cannot change; the files leave their group, the
// group goes to the end of the queue and nothing starts. A file that does
// not probe as the wanted kind (a video chosen as the audio) shows its error
// with "Choose Again" and "Cancel". Cancel, and a cancelled chooser, change
// nothing. Window-modal; deletes itself when closed.
class CombineAudioAndImageView final : public QDialog
{
    Q_OBJECT

public:
    enum class BaseFile { audio, picture };

    // The file is an audio file or a picture; any other kind stops the
    // process (the menus offer the dialog for those only).
    CombineAudioAndImageView(MediaFile& file, QWidget* parent);
    ~CombineAudioAndImageView() override;

    // Presents the dialog over the presenter's window.
    static void present(QWidget* presenter, MediaFile& file);

    // The chooser's identifiers, under which their folders are kept.
    static QString audioChooserIdentifier() { return QStringLiteral("com.halvard.talvo.av.combine.audio"); }
    static QString imageChooserIdentifier() { return QStringLiteral("com.halvard.talvo.av.combine.image"); }

    BaseFile baseFile() const { return m_baseKind; }
    // The file chosen and probed, once there is one.
    MediaFile* otherFile() const { return m_otherFile.get(); }
    // The files of the base file's kind in its group, in the group's order,
    // without the base file; empty without a group.
    QList<std::shared_ptr<MediaFile>> otherPotentialFiles() const;

    // The parts, for tests: the open chooser; the first page's error text;
    // the confirmation page's list of other files; its Combine button.
    QFileDialog* chooser() const { return m_chooser; }
    QLabel* errorLabel() const { return m_errorLabel; }
    QListWidget* otherFilesList() const { return m_otherFiles; }
    QPushButton* combineButton() const { return m_combineButton; }
    bool isConfirming() const;
    qint64 bitrate() const { return m_bitrate; }

    void selectAll();
    void selectNone();
    // Combine: the group is made, the files move, the bitrate is stored and
    // the dialog closes.
    void combine();

    // Shows the chooser again (after a failed probe).
    void chooseAgain();

protected:
    void showEvent(QShowEvent* event) override;

private:
    static QCoro::Task<> probe(QPointer<CombineAudioAndImageView> view, QUrl url, bool wantsAudio);
    void openChooser();
    void showProbeError(const QString& description);
    void showConfirmation(std::shared_ptr<MediaFile> other);
    QWidget* makeSelectPage();
    QWidget* makeConfirmationPage();
    std::shared_ptr<MediaFile> heldBaseFile() const;

    BaseFile m_baseKind;
    QPointer<MediaFile> m_base;
    std::shared_ptr<MediaFile> m_otherFile;
    QList<std::shared_ptr<MediaFile>> m_listed;
    qint64 m_bitrate = 256;
    bool m_choseOnce = false;
    QStackedWidget* m_pages = nullptr;
    CenteredProgressView* m_spinner = nullptr;
    QWidget* m_errorBox = nullptr;
    QLabel* m_errorLabel = nullptr;
    QPointer<QFileDialog> m_chooser;
    QListWidget* m_otherFiles = nullptr;
    QPushButton* m_combineButton = nullptr;
};
