#pragma once

#include "Talvo_4/FileIntake/ChapterFile.h"

#include "TalvoKit/Media/MediaFile.h"

#include "HVCoreUI/Errors/ErrorManager.h"

#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <qcoro/qcorotask.h>

class ConversionGroup;
class CustomGroup;
class QMenu;

// The gear menu of a waiting row: moves the file into a new group, another
// group of the queue or a saved custom group's group; opens the file tools
// (split, track export, PDF pages as pictures, combining audio with a
// picture) and the metadata editor; and switches whether the original is
// removed once the conversion is done. The menu is built each time it
// opens, from the queue, the custom groups and the file as they are then.
class FileViewActionsButton final : public QToolButton
{
    Q_OBJECT

public:
    explicit FileViewActionsButton(MediaFile& file, QWidget* parent = nullptr);
    ~FileViewActionsButton() override;

    // Follows another file of the same kind (a row that is used again).
    void setFile(MediaFile& file);

    // Fills the menu again, as opening it does.
    void rebuildMenu();

    // The new-group alert, the chapter-file importer and the manager of
    // the menu's failures, while they exist (for tests).
    QDialog* newGroupAlert() const { return m_newGroupAlert; }
    QLineEdit* newGroupNameField() const { return m_newGroupName; }
    QPushButton* createButton() const { return m_createButton; }
    QFileDialog* chapterFileImporter() const { return m_importer; }
    ErrorManager& errorManager() { return m_errorManager; }

    // The moves, as the menu's items run them.
    void createGroupWithFile(const QString& name);
    void moveToGroup(ConversionGroup& group);
    void moveToCustomGroup(CustomGroup& customGroup);

    // The name the new-group alert proposes: the file's name without its
    // last extension ("Holiday.final" for "Holiday.final.mov").
    static QString proposedGroupName(const MediaFile& file);

private:
    void showNewGroupAlert();
    void split();
    void splitUsingChapters();
    void selectChapterFile();
    void exportTracks();
    void combine();
    void exportPDFPages();
    void editMetadata();
    static QCoro::Task<> readAndEditMetadata(QPointer<FileViewActionsButton> button);
    static QCoro::Task<> openChapterFile(QPointer<FileViewActionsButton> button, QUrl url);
    // The file as its group holds it, so a move keeps it alive.
    std::shared_ptr<MediaFile> heldFile() const;
    void reportUsage(const QString& suffix) const;

    QPointer<MediaFile> m_file;
    QMenu* m_menu = nullptr;
    ErrorManager m_errorManager;
    QPointer<QDialog> m_newGroupAlert;
    QPointer<QLineEdit> m_newGroupName;
    QPointer<QPushButton> m_createButton;
    QPointer<QFileDialog> m_importer;
};
