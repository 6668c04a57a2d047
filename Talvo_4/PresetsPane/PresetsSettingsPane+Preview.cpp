/*
 * Converts a queued file with a preset into a temporary file and shows the result in a
 * window-modal dialog. The button asks the shared queue for compatible files; with none it offers
 * a chooser, whose pick goes through Intake before the dialog opens. The dialog runs each
 * conversion as a coroutine, and a generation number and a finished flag decide whether its result
 * still counts. The runs of one dialog share one output path, so a new run waits for the last to
 * end before it writes, and closing removes the file.
 */
#include "Talvo_4/PresetsPane/PresetsSettingsPane+Preview.h"

#include "Talvo_4/PresetsPane/PreviewPictureView.h"

#include "Talvo_4/Shared/ContentTypes.h"
#include "Talvo_4/Shared/HeaderView.h"

#include "TalvoKit/Queue/Intake.h"
#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Media/PictureFile.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Presets/AudioPreset.h"
#include "TalvoKit/Presets/ImagePreset.h"
#include "TalvoKit/Presets/PresetConversionAdapter.h"
#include "TalvoKit/Presets/VideoPreset.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"
#include "TalvoKit/Values/GroupCustomizations.h"

#include "Spawnery/Spawnery.h"

#include "HVCoreUI/Controls/Buttons.h"
#include "HVCoreUI/Controls/CenteredProgressView.h"
#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Errors/ErrorAlert.h"
#include "HVCoreUI/Platform/FileManager.h"
#include "HVCoreUI/Platform/MediaPlayerView.h"
#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/Windows/ChooserFolders.h"

#include "HVCore/Application/AlertError.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <chrono>

namespace {

// The English text is itself the lookup key, so rewording a literal changes the key that is looked
// up.
QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

QLabel* symbolLabel(const QString& name, int size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(HV::symbolIcon(name).pixmap(size, size));
    label->setFixedSize(size, size);
    return label;
}

// The error view of a failed regeneration.
QWidget* makeErrorView(QWidget* parent)
{
    auto* view = new QWidget(parent);
    auto* outer = new QVBoxLayout(view);
    // Stretches on both sides, here and in the row, keep the message centred as the dialog grows.
    outer->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(symbolLabel(QStringLiteral("exclamationmark.triangle.fill"), 32, view));
    auto* texts = new QVBoxLayout;
    auto* title = new QLabel(localized("An error occurred while regenerating the preview."), view);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    texts->addWidget(title);
    auto* hint = new QLabel(localized("Review the preset settings and try again."), view);
    QFont small = hint->font();
    // Relative to the label's own font: 10 points become 9.
    small.setPointSizeF(small.pointSizeF() * 0.9);
    hint->setFont(small);
    texts->addWidget(hint);
    row->addLayout(texts);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
    return view;
}

QStringList nameFilters(const QList<ContentType>& types)
{
    QStringList globs;
    for (const ContentType& type : types)
        globs.append(type.globPatterns());
    globs.removeDuplicates();
    return {globs.join(QLatin1Char(' '))};
}

} // namespace

// Keeps the order of the groups and of the files within them, which decides the file a new dialog
// starts with and the order of its picker. The list is built anew on each call and shares
// ownership, so a file in it stays valid even if it leaves the queue meanwhile.
QList<std::shared_ptr<MediaFile>> filesPreviewable(const ConversionQueue& queue, Preset& preset)
{
    QList<std::shared_ptr<MediaFile>> files;
    for (const std::shared_ptr<ConversionGroup>& group : queue.groups()) {
        for (const std::shared_ptr<MediaFile>& file : group->files()) {
            if (file && preset.canHandleFile(*file))
                files.append(file);
        }
    }
    return files;
}

// MARK: - PreviewButton

PreviewButton::PreviewButton(Preset& preset, QWidget* parent)
    : QPushButton(HV::symbolIcon(QStringLiteral("play")), localized("Preview..."), parent), m_preset(&preset)
{
    setObjectName(QStringLiteral("PreviewButton"));
    setAutoDefault(false);
    // A hidden button still takes its room, so the layout around it does not shift between presets
    // with and without a preview.
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    setVisible(isShown(preset));
    HV::Environment::set(this, HV::Environment::errorManagerKey, &m_errorManager);
    HV::errorAlert(this, &m_errorManager);
    connect(this, &QPushButton::clicked, this, &PreviewButton::preview);
}

// Decides by the preset's dynamic type. preview() repeats the test, so a click triggered from code
// on a hidden button does nothing.
bool PreviewButton::isShown(const Preset& preset)
{
    return dynamic_cast<const AudioPreset*>(&preset) || dynamic_cast<const ImagePreset*>(&preset);
}

void PreviewButton::preview()
{
    if (!m_preset || !isShown(*m_preset))
        return;
    if (filesPreviewable(ConversionQueue::shared(), *m_preset).isEmpty())
        showNoFilesAlert();
    else
        showDialog();
}

void PreviewButton::showDialog()
{
    // One dialog at a time. openFile() arrives here after a suspension, when a dialog may already
    // be open or the preset may be gone.
    if (m_dialog || !m_preset)
        return;
    // The queue is asked again rather than handed in by the caller, because it can change while
    // openFile() is suspended. The first match is previewed and the dialog's picker reaches the
    // others.
    const QList<std::shared_ptr<MediaFile>> files = filesPreviewable(ConversionQueue::shared(), *m_preset);
    // The dialog is never made without a file.
    if (files.isEmpty()) {
        showNoFilesAlert();
        return;
    }
    // open() returns at once, so the dialog lives on the heap and deletes itself when it closes.
    auto* dialog = new PreviewDialog(files.first(), *m_preset, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog = dialog;
    dialog->open();
}

void PreviewButton::showNoFilesAlert()
{
    if (m_noFilesAlert)
        return;
    auto* alert = new QMessageBox(QMessageBox::Information, localized("Preview..."),
                                  localized("There are no files compatible with this preset in the queue."),
                                  QMessageBox::NoButton, this);
    alert->setObjectName(QStringLiteral("PreviewNoFilesAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setInformativeText(localized("Add some files to the queue to preview this preset."));
    alert->setDefaultButton(alert->addButton(Localized(QStringLiteral("OK"), HVBundle::main()), QMessageBox::AcceptRole));
    QPushButton* open = alert->addButton(localized("Open..."), QMessageBox::ActionRole);
    // Only the "Open..." button leads on to the chooser; the other one just closes the alert.
    connect(alert, &QMessageBox::buttonClicked, this, [this, open](QAbstractButton* button) {
        if (button == open)
            chooseFile();
    });
    m_noFilesAlert = alert;
    alert->open();
}

void PreviewButton::chooseFile()
{
    if (!m_preset)
        return;
    QList<ContentType> types;
    if (dynamic_cast<VideoPreset*>(m_preset.data()))
        types = ContentTypes::videoTypes();
    else if (dynamic_cast<AudioPreset*>(m_preset.data()))
        types = ContentTypes::audioTypes() + ContentTypes::videoTypes();
    else if (dynamic_cast<ImagePreset*>(m_preset.data()))
        types = ContentTypes::imageTypes();
    auto* chooser = new QFileDialog(window(), localized("Open..."));
    chooser->setObjectName(QStringLiteral("PreviewFileChooser"));
    // The object name serves as the key here, so it has to be set before this call.
    ChooserFolders::prepare(chooser, chooser->objectName());
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setFileMode(QFileDialog::ExistingFile);
    chooser->setAcceptMode(QFileDialog::AcceptOpen);
    chooser->setNameFilters(nameFilters(types));
    connect(chooser, &QFileDialog::fileSelected, this, [this](const QString& path) {
        // Dropping the task handle does not stop the coroutine. Nobody awaits it, which is why
        // openFile() handles its errors itself.
        auto opening = openFile(QUrl::fromLocalFile(path));
        Q_UNUSED(opening)
    });
    chooser->open();
}

// The URL is taken by value: a reference could dangle once the coroutine has suspended and the
// caller has returned.
QCoro::Task<> PreviewButton::openFile(QUrl url)
{
    // Both guards are taken before the first suspension, since the button or the preset may be
    // deleted while the intake runs.
    const QPointer<PreviewButton> self(this);
    const QPointer<Preset> preset = m_preset;
    if (!preset)
        co_return;
    try {
        // Only a file of the preset's own kind is previewed.
        IntakeRequest request;
        request.urls = {url};
        request.takesOutSpecialItems = false;
        // Refuses a file by throwing. A preset deleted in the meantime counts as a mismatch, and a
        // preset that is neither video nor audio demands a picture.
        request.prepare = [preset, url](MediaFile& file) {
            const bool fits = !preset ? false
                              : dynamic_cast<VideoPreset*>(preset.data()) ? qobject_cast<VideoFile*>(&file) != nullptr
                              : dynamic_cast<AudioPreset*>(preset.data()) ? qobject_cast<AudioFile*>(&file) != nullptr
                                                                           : qobject_cast<PictureFile*>(&file) != nullptr;
            if (!fits)
                throw MediaFile::ProcessingError(MediaFile::ProcessingErrorType::fileTypeMismatch, url);
            return true;
        };
        auto taking = Intake::take(std::move(request));
        const IntakeReport report = co_await taking;
        // Rethrowing sends a reported failure down the same path as an exception from the intake
        // itself. Only the first failure is shown.
        if (!report.failures.isEmpty())
            std::rethrow_exception(report.failures.first().error);
        if (!self)
            co_return;
        showDialog();
    } catch (...) {
        // The failure is logged even when the button has gone; registering it needs the button's
        // own error manager.
        const std::exception_ptr error = std::current_exception();
        HVLog([&] { return QStringLiteral("Cannot open files: ") + AlertError(error).errorDescription(); });
        if (self)
            self->m_errorManager.registerError(error);
    }
}

// MARK: - PreviewDialog

PreviewDialog::PreviewDialog(std::shared_ptr<MediaFile> file, Preset& preset, QWidget* parent)
    : QDialog(parent), m_preset(&preset), m_file(std::move(file))
{
    setObjectName(QStringLiteral("PreviewDialog"));
    setWindowTitle(localized("Preview"));
    setWindowModality(Qt::WindowModal);
    setSizeGripEnabled(true);
    setMinimumSize(600, 480);
    // One path serves the whole life of the dialog. A preset without an extension of its own
    // borrows that of the first file: "photo.png" gives "png".
    const std::optional<QString> extension = preset.pathExtension();
    m_temporaryFileURL = TemporaryDirectoryManager::temporaryFileURL(
        extension ? *extension : QFileInfo(m_file->url().toLocalFile()).suffix());
    HV::Environment::set(this, HV::Environment::errorManagerKey, &m_errorManager);
    HV::errorAlert(this, &m_errorManager);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    m_filePicker = new QComboBox;
    m_filePicker->setObjectName(QStringLiteral("PreviewFilePicker"));
    m_filePicker->setAccessibleName(localized("File"));
    fillFilePicker();
    column->addWidget(new HeaderView({.file = nullptr, .label = localized("Preview"), .systemImage = QStringLiteral("play.circle.fill"),
                                      .height = headerHeight, .padding = 0, .additionalContent = m_filePicker},
                                     this));
    m_body = new QStackedWidget(this);
    auto* progress = new CenteredProgressView(localized("Generating preview..."), CircularProgressView::ControlSize::regular, m_body);
    progress->setMinimumSize(512, 512);
    if (auto* label = qobject_cast<QLabel*>(progress->label())) {
        QFont title = label->font();
        title.setBold(true);
        title.setPointSizeF(title.pointSizeF() * 1.4);
        label->setFont(title);
    }
    // The order matters: setStatus() picks progress as page 0 and the error view as page 1. The
    // success view is added behind them and taken out again.
    m_body->addWidget(progress);
    m_body->addWidget(makeErrorView(m_body));
    column->addWidget(m_body, 1);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 0, 12, 0);
    m_reveal = new QPushButton(HV::symbolIcon(QStringLiteral("finder")), localized("Show in File Manager..."), this);
    m_reveal->setAutoDefault(false);
    m_reveal->hide();
    connect(m_reveal, &QPushButton::clicked, this, [this] { HV::FileManager::showItem(m_temporaryFileURL.toLocalFile()); });
    bar->addWidget(m_reveal);
    bar->addStretch(1);
    bar->addWidget(new DoneButton({}, this));
    column->addLayout(bar);

    // The picker stores ids, not pointers, so a choice is looked up in the queue as it is now. If
    // the file has left the queue, nothing changes; picking the current file again starts no new
    // run.
    connect(m_filePicker, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_preset || index < 0)
            return;
        const QList<std::shared_ptr<MediaFile>> files = filesPreviewable(ConversionQueue::shared(), *m_preset);
        const QString id = m_filePicker->itemData(index).toString();
        for (const std::shared_ptr<MediaFile>& candidate : files) {
            if (candidate->id() == id && candidate != m_file) {
                setFile(candidate);
                return;
            }
        }
    });
    // This comes last because the first run starts inside this call: setStatus() needs the reveal
    // button and the stacked pages, and the coroutine's body executes up to its first suspension.
    regenerate();
}

// Covers a dialog deleted without passing through done(); after done() this has no effect.
PreviewDialog::~PreviewDialog()
{
    finish();
}

void PreviewDialog::fillFilePicker()
{
    // Clearing and refilling moves the current index, and adding to an empty box selects the first
    // entry. Unblocked, the handler would take that for the user's choice and switch files.
    const QSignalBlocker blocking(m_filePicker);
    m_filePicker->clear();
    if (!m_preset)
        return;
    for (const std::shared_ptr<MediaFile>& candidate : filesPreviewable(ConversionQueue::shared(), *m_preset))
        m_filePicker->addItem(QFileInfo(candidate->url().toLocalFile()).fileName(), candidate->id());
    // A file that is no longer in the queue is not found, which gives -1 and leaves the picker
    // without a selection.
    m_filePicker->setCurrentIndex(m_filePicker->findData(m_file ? m_file->id() : QString()));
}

// findChild() searches descendants only, so a success view that is itself the player needs the
// separate cast. The result is null while there is no success view or a picture is shown.
MediaPlayerView* PreviewDialog::player() const
{
    auto* video = m_successView ? m_successView->findChild<PreviewVideoPlayer*>() : nullptr;
    if (auto* direct = qobject_cast<PreviewVideoPlayer*>(m_successView))
        video = direct;
    return video ? video->player() : nullptr;
}

void PreviewDialog::setFile(std::shared_ptr<MediaFile> file)
{
    if (!file || file == m_file)
        return;
    m_file = std::move(file);
    fillFilePicker();
    regenerate();
}

// Keeps the visible page, the reveal button and the status in step. Success must follow
// regenerating, which drops the old result view: showSuccess() overwrites the pointer without
// deleting what it held.
void PreviewDialog::setStatus(RegenerationStatus status)
{
    m_status = status;
    m_reveal->setVisible(status == RegenerationStatus::success);
    if (status != RegenerationStatus::success && m_successView) {
        m_body->removeWidget(m_successView);
        // Deletion is deferred in case the view is still handling an event; the pointer is cleared
        // at once so that player() no longer finds it.
        m_successView->deleteLater();
        m_successView = nullptr;
    }
    if (status == RegenerationStatus::regenerating)
        m_body->setCurrentIndex(0);
    else if (status == RegenerationStatus::error)
        m_body->setCurrentIndex(1);
    else
        showSuccess();
    // Emitted last, so that receivers find the page already switched.
    Q_EMIT statusChanged(status);
}

void PreviewDialog::regenerate()
{
    if (m_finished)
        return;
    // Raised before the cancellation, so that the old run finds itself outdated whenever it
    // resumes. With run 1 active, the number becomes 2 and run 1's isCurrent() turns false.
    const int generation = ++m_generation;
    // The run in progress is superseded: stopped, and its result dropped.
    if (m_running)
        m_running->cancel();
    setStatus(RegenerationStatus::regenerating);
    // The old task moves into the new run, which awaits it. Calls in quick succession form a
    // chain: run 3 waits for run 2, which waits for run 1, and run 2 then sees that it is outdated
    // and ends without converting.
    std::optional<QCoro::Task<>> previous = std::exchange(m_lastRun, std::nullopt);
    m_lastRun.emplace(run(generation, std::move(previous)));
}

QCoro::Task<> PreviewDialog::run(int generation, std::optional<QCoro::Task<>> previous)
{
    // The guard and the copy of the path live in the coroutine's frame, so they remain usable
    // after the dialog is destroyed. After each suspension, members may be touched only once
    // isCurrent() or self has been tested.
    const QPointer<PreviewDialog> self(this);
    const QUrl destination = m_temporaryFileURL;
    const auto isCurrent = [self, generation] { return self && self->m_generation == generation && !self->m_finished; };
    // A cancelled run may still be writing the same output as it ends.
    if (previous) {
        try {
            co_await *previous;
        } catch (...) {
            // What ended the superseded run is no concern of this one.
        }
    }
    if (!isCurrent())
        co_return;
    // Removes the previous output, so that an old result cannot pass for the new one. This has to
    // follow the wait above, or the earlier run could write the file again.
    QFile::remove(destination.toLocalFile());
    if (!m_preset || !m_file)
        co_return;
    // The trim is applied to a copy, so the queued file keeps its own time range. Audio longer
    // than longestInput is cut to its beginning; audio of exactly that length is left as it is.
    std::unique_ptr<MediaFile> copy = m_file->createCopy();
    if (auto* audio = dynamic_cast<AudioFile*>(copy.get()); audio && audio->duration() > longestInput)
        audio->setTimeRange(TimeRange(0, longestInput));
    try {
        auto making = Conversion::createTask(PresetConversionAdapter::make(*m_preset), {std::shared_ptr<MediaFile>(std::move(copy))},
                                             GroupCustomizations(), destination, true);
        std::unique_ptr<Spawnery> task = co_await making;
        // While the task was being created m_running was not yet set, so regenerate() and finish()
        // had nothing to cancel. This check stops an outdated run before its process starts.
        if (!isCurrent()) {
            if (!self)
                QFile::remove(destination.toLocalFile());
            co_return;
        }
        // A borrowed pointer, there for cancellation only: this coroutine owns the task. It must
        // be cleared on every way out, after the await below and in both handlers.
        m_running = task.get();
        auto running = task->run(Spawnery::OutputFormattingOptions::all);
        const Spawnery::TaskResult result = co_await running;
        if (self && self->m_running == task.get())
            self->m_running = nullptr;
        // A superseded run leaves the file to its successor, which removes it before converting.
        // After closing there is no successor, and the process may have written after finish()
        // removed the file, so the run cleans up itself.
        if (!isCurrent()) {
            if (!self || self->m_finished)
                QFile::remove(destination.toLocalFile());
            co_return;
        }
        // Exit status 0 shows the result; any other value, such as 1, shows the error page without
        // registering an error.
        setStatus(result.terminationStatus == 0 ? RegenerationStatus::success : RegenerationStatus::error);
    } catch (const Spawnery::CancellationError&) {
        // Superseded or closed: nothing to show.
        if (self)
            self->m_running = nullptr;
        if (!self || self->m_finished)
            QFile::remove(destination.toLocalFile());
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // Unwinding has already destroyed the task, so the pointer must go before anything can
        // call cancel() through it. It cannot belong to a newer run, which still waits for this
        // coroutine to end.
        if (self)
            self->m_running = nullptr;
        if (!isCurrent()) {
            if (!self || self->m_finished)
                QFile::remove(destination.toLocalFile());
            co_return;
        }
        setStatus(RegenerationStatus::error);
        m_errorManager.registerError(error);
    }
}

// The view depends on what the preset produces, not on the source file. If the preset has been
// deleted, the kind is none and the notice for unsupported files appears.
void PreviewDialog::showSuccess()
{
    const MediaFile::FileType kind = m_preset ? m_preset->outputFileType() : MediaFile::FileType::none;
    if (kind == MediaFile::FileType::audio || kind == MediaFile::FileType::video) {
        m_successView = new PreviewVideoPlayer(m_temporaryFileURL, m_body);
    } else if (kind == MediaFile::FileType::picture) {
        QImageReader reader(m_temporaryFileURL.toLocalFile());
        // Applies the orientation stored in the picture's metadata, which the reader otherwise
        // ignores.
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        // A conversion can succeed and still yield a format Qt cannot decode; the fallback then
        // offers to open it in another program.
        if (image.isNull()) {
            m_successView = new UnsupportedFileView(m_temporaryFileURL, m_body);
        } else {
            // The whole result, fitted into the dialog; at its own size on
            // request.
            m_successView = new PreviewPictureView(image, m_body);
        }
    } else {
        m_successView = new UnsupportedFileView(m_temporaryFileURL, m_body);
    }
    m_body->addWidget(m_successView);
    m_body->setCurrentWidget(m_successView);
}

// Accepting, rejecting and closing the window all end here. The cleanup runs before the base class
// hides the dialog and, with delete-on-close set, schedules its deletion.
void PreviewDialog::done(int result)
{
    finish();
    QDialog::done(result);
}

void PreviewDialog::finish()
{
    // Runs once, although both done() and the destructor call it.
    if (std::exchange(m_finished, true))
        return;
    // Together with the flag this makes isCurrent() false for every run, so none of them touches
    // the pages again.
    ++m_generation;
    if (m_running)
        m_running->cancel();
    if (m_successView) {
        // The player lets go of the file before it goes.
        delete m_successView;
        m_successView = nullptr;
    }
    QFile::remove(m_temporaryFileURL.toLocalFile());
}

// MARK: - PreviewVideoPlayer

PreviewVideoPlayer::PreviewVideoPlayer(const QUrl& fileURL, QWidget* parent) : QWidget(parent), m_fileURL(fileURL)
{
    setObjectName(QStringLiteral("PreviewVideoPlayer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_player = new MediaPlayerView(fileURL, this);
    m_player->setMinimumSize(320, 180);
    layout->addWidget(m_player, 0, Qt::AlignCenter);
    connect(m_player, &MediaPlayerView::failed, this, &PreviewVideoPlayer::showUnsupported);
    // A video within both limits is shown at its own size. Exceeding either one, in width or
    // height, lets the player grow and shrink with the dialog instead.
    connect(m_player, &MediaPlayerView::videoSizeKnown, this, [this](QSize size) {
        if (size.width() <= largestFixedWidth && size.height() <= largestFixedHeight) {
            m_player->setFixedSize(size);
        } else {
            m_player->setMinimumSize(320, 180);
            m_player->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            // An aligned widget is held to its size hint by the layout, so the alignment has to go
            // before the player can fill the space.
            static_cast<QVBoxLayout*>(this->layout())->setAlignment(m_player, Qt::Alignment());
        }
    });
}

void PreviewVideoPlayer::showUnsupported()
{
    // The player can report a further failure before its deferred deletion; without the flag a
    // second notice would be added.
    if (std::exchange(m_unsupported, true))
        return;
    m_player->hide();
    // Deferred because the signal that led here comes from the player itself, which is still
    // executing.
    m_player->deleteLater();
    layout()->addWidget(new UnsupportedFileView(m_fileURL, this));
}

// MARK: - UnsupportedFileView

UnsupportedFileView::UnsupportedFileView(const QUrl& fileURL, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("UnsupportedFileView"));
    auto* outer = new QVBoxLayout(this);
    outer->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(symbolLabel(QStringLiteral("exclamationmark.triangle.fill"), 24, this));
    auto* note = new QLabel(localized("This file cannot be natively viewed in Talvo."), this);
    QFont bold = note->font();
    bold.setBold(true);
    note->setFont(bold);
    row->addWidget(note);
    row->addStretch(1);
    outer->addLayout(row);
    auto* open = new QPushButton(HV::symbolIcon(QStringLiteral("arrow.up.forward.app")), localized("Open with External Editor..."), this);
    open->setAutoDefault(false);
    // The URL is captured by value, since the constructor's reference does not outlive it. In the
    // dialog the file exists only until finish() removes it.
    connect(open, &QPushButton::clicked, this, [this, fileURL] { HV::Environment::openURL(this, fileURL); });
    outer->addWidget(open, 0, Qt::AlignCenter);
    outer->addStretch(1);
}
