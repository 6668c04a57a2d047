#pragma once

#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/Platform/MediaPlayerView.h"

#include <qcoro/qcorotask.h>

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include <memory>
#include <optional>

class ConversionQueue;
class HeaderView;
class MediaFile;
class Preset;
class QComboBox;
#include <QMessageBox>
class QStackedWidget;
class Spawnery;

// The files of the queue that the preset converts, group by group in the
// queue's order and file by file in each group's; computed afresh each time.
QList<std::shared_ptr<MediaFile>> filesPreviewable(const ConversionQueue& queue, Preset& preset);

// "Preview..." of the presets pane: shown for video, audio and picture
// presets (hidden, its place kept, for the others). It opens the preview on
// the first previewable file of the queue; without one it says so and
// offers to open a file, which joins the queue's built-in group of its kind.
// Main thread.
class PreviewButton final : public QPushButton
{
    Q_OBJECT

public:
    explicit PreviewButton(Preset& preset, QWidget* parent = nullptr);

    // Whether the button shows for the preset.
    static bool isShown(const Preset& preset);

    // What a press does.
    void preview();
    // The "Open..." road: the file recognised as the preset's kind and
    // queued, then the preview; errors show in the button's alert.
    QCoro::Task<> openFile(QUrl url);

    class PreviewDialog* dialog() const { return m_dialog; }
    QMessageBox* noFilesAlert() const { return m_noFilesAlert; }
    ErrorManager& errorManager() { return m_errorManager; }

private:
    void showDialog();
    void showNoFilesAlert();
    void chooseFile();

    QPointer<Preset> m_preset;
    ErrorManager m_errorManager;
    QPointer<class PreviewDialog> m_dialog;
    QPointer<QMessageBox> m_noFilesAlert;
};

// The preview: one queued file (chosen in the header's "File" picker among
// the previewable ones) converted with the preset as it is now, without a
// conversion of the queue, into one temporary file of the dialog (only the
// first minute of a longer audio or video input), then played, or shown as a
// picture, or offered to another application. A new regeneration, another
// file or closing the dialog cancels the run in progress and drops what it
// would give; closing removes the output. A failed run shows the error view
// (with an alert when the task could not be made or run). Main thread.
class PreviewDialog final : public QDialog
{
    Q_OBJECT

public:
    enum class RegenerationStatus { regenerating, error, success };

    static constexpr int headerHeight = 48;
    static constexpr double longestInput = 60;

    PreviewDialog(std::shared_ptr<MediaFile> file, Preset& preset, QWidget* parent = nullptr);
    ~PreviewDialog() override;

    RegenerationStatus status() const { return m_status; }
    const std::shared_ptr<MediaFile>& file() const { return m_file; }
    void setFile(std::shared_ptr<MediaFile> file);
    const QUrl& temporaryFileURL() const { return m_temporaryFileURL; }

    // Starts a regeneration (the dialog starts one when it is made).
    void regenerate();

    QComboBox* filePicker() const { return m_filePicker; }
    QPushButton* showInFileManagerButton() const { return m_reveal; }
    // The success view's player, or null.
    MediaPlayerView* player() const;
    QWidget* successView() const { return m_successView; }
    ErrorManager& errorManager() { return m_errorManager; }

    void done(int result) override;

Q_SIGNALS:
    void statusChanged(PreviewDialog::RegenerationStatus status);

private:
    // Starts once the run before it (when there is one) has ended.
    QCoro::Task<> run(int generation, std::optional<QCoro::Task<>> previous);
    void setStatus(RegenerationStatus status);
    void showSuccess();
    void fillFilePicker();
    void finish();

    QPointer<Preset> m_preset;
    std::shared_ptr<MediaFile> m_file;
    QUrl m_temporaryFileURL;
    ErrorManager m_errorManager;
    RegenerationStatus m_status = RegenerationStatus::regenerating;
    int m_generation = 0;
    bool m_finished = false;
    QPointer<Spawnery> m_running;
    // The last run started, which the next one awaits.
    std::optional<QCoro::Task<>> m_lastRun;
    QComboBox* m_filePicker = nullptr;
    QStackedWidget* m_body = nullptr;
    QWidget* m_successView = nullptr;
    QPushButton* m_reveal = nullptr;
};

// The player of a preview: the media player of the UI library, at the
// video's own size when that is at most 1920 × 1080, else taking the space
// offered; a file that cannot be played shows UnsupportedFileView instead.
class PreviewVideoPlayer final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int largestFixedWidth = 1920;
    static constexpr int largestFixedHeight = 1080;

    explicit PreviewVideoPlayer(const QUrl& fileURL, QWidget* parent = nullptr);

    MediaPlayerView* player() const { return m_player; }
    bool isUnsupported() const { return m_unsupported; }

private:
    void showUnsupported();

    QUrl m_fileURL;
    QPointer<MediaPlayerView> m_player;
    bool m_unsupported = false;
};

// An output the preview cannot show: a note and "Open with External
// Editor...", which opens the file with the desktop's application for it.
class UnsupportedFileView final : public QWidget
{
    Q_OBJECT

public:
    explicit UnsupportedFileView(const QUrl& fileURL, QWidget* parent = nullptr);
};
