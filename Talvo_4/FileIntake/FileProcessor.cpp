/*
 * Carries the application's requests into the kit's intake and works on the special items the
 * intake hands back. take() starts a coroutine that waits for the report and passes it to
 * showFailures(), which picks between one question to the user and the error registration. A
 * chapter file is parsed, its media file is found and split, and the parts enter the intake again
 * as a new group, their failures joining the outer report. Recordings and automation URLs run on
 * their own and log their failures. The constructor installs the handler, so shared() has to run
 * before special items can arrive here.
 */
#include "Talvo_4/FileIntake/FileProcessor.h"

#include "Talvo_4/FileIntake/AutomationURLProcessor.h"
#include "Talvo_4/FileIntake/ChapterFile.h"
#include "Talvo_4/FileIntake/ChapterParser.h"
#include "Talvo_4/FileIntake/IPCameraFileProcessor.h"
#include "Talvo_4/Shared/ContentTypes.h"

#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Conversion/ProcessingErrorsResponseProcessor.h"
#include "TalvoKit/Queue/Batch.h"
#include "TalvoKit/Queue/BatchProcessor.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/Intake.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"

#include "HVCore/Application/AlertError.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTimer>
#include <QUuid>

#include <utility>

namespace {

QString text(const QString& key, const QVariantList& arguments)
{
    return Localized(key, arguments, HVBundle::main());
}

QString fileName(const QUrl& url)
{
    return QFileInfo(url.path()).fileName();
}

QString errorText(std::exception_ptr error)
{
    return AlertError(std::move(error)).errorDescription();
}

// The extensions of a media file that a chapter file may describe: the
// kit's audio extensions and ten video ones.
const QSet<QString>& mediaExtensions()
{
    // Filled once, on first use. The video extensions are lower case, so a suffix has to be
    // lower-cased before it is looked up.
    static const QSet<QString> extensions = [] {
        QSet<QString> all = MediaFile::ExtensionFilters::audio();
        for (const char* video : {"mp4", "m4v", "mpeg", "mpg", "wmv", "mov", "mkv", "flv", "ts", "avi"})
            all.insert(QString::fromLatin1(video));
        return all;
    }();
    return extensions;
}

FileProcessor::ErrorRegistration& currentErrorRegistration()
{
    static FileProcessor::ErrorRegistration registration;
    return registration;
}

} // namespace

// MARK: - Errors

FileProcessor::ProcessingError::ProcessingError(Kind kind, QUrl chaptersFileURL, std::optional<QUrl> mediaFile)
    : m_kind(kind), m_chaptersFileURL(std::move(chaptersFileURL)), m_mediaFile(std::move(mediaFile))
{
}

FileProcessor::ProcessingError FileProcessor::ProcessingError::cannotFindAssociatedFile(QUrl chaptersFileURL)
{
    return ProcessingError(Kind::cannotFindAssociatedFile, std::move(chaptersFileURL), std::nullopt);
}

FileProcessor::ProcessingError FileProcessor::ProcessingError::invalidMediaFile(QUrl chaptersFileURL, QUrl mediaFile)
{
    return ProcessingError(Kind::invalidMediaFile, std::move(chaptersFileURL), std::move(mediaFile));
}

QString FileProcessor::ProcessingError::errorDescription() const
{
    switch (m_kind) {
    case Kind::cannotFindAssociatedFile:
        return text(QStringLiteral("Cannot find associated file for '%@'."), {fileName(m_chaptersFileURL)});
    case Kind::invalidMediaFile:
        // The arguments fill the placeholders in order, the media file first and the chapter file
        // second; a translation has to keep to that order. Without a media file the first name is
        // empty.
        return text(QStringLiteral("File '%@' is not an audio or video file and cannot be used with '%@'."),
                    {fileName(m_mediaFile.value_or(QUrl())), fileName(m_chaptersFileURL)});
    }
    return {};
}

std::optional<QString> FileProcessor::ProcessingError::failureReason() const
{
    switch (m_kind) {
    case Kind::cannotFindAssociatedFile:
        return text(QStringLiteral("Make sure that the media file is in the same directory as '%@' and that the name "
                                   "of the file is correct."),
                    {fileName(m_chaptersFileURL)});
    case Kind::invalidMediaFile:
        return text(QStringLiteral("The media file must be an audio or video file."), {});
    }
    return std::nullopt;
}

// MARK: - Hooks

FileProcessor& FileProcessor::shared()
{
    // Allocated once and never deleted, so no destructor runs while the program's statics are torn
    // down.
    static auto* const processor = new FileProcessor();
    return *processor;
}

FileProcessor::FileProcessor()
{
    // The kit's intake hands its special items here: their tasks need the
    // application's windows.
    using Failures = QList<IntakeReport::Failure>;
    // The URL comes by reference, but the coroutines below take it by value: each keeps its own
    // copy in its frame, which stays valid after this handler has returned.
    Intake::setSpecialItemHandler([](const QUrl& url, Intake::SpecialItem kind) -> QCoro::Task<Failures> {
        if (kind == Intake::SpecialItem::chapterFile)
            return _processChapterFile(url);
        // Their failures are logged; a repair or a confirmation waits on the
        // user, so the intake does not wait for them.
        QCoro::Task<> task = kind == Intake::SpecialItem::ipCameraRecording ? _processIPCameraFile(url)
                                                                            : _processAutomationURL(url);
        // Dropping the task does not stop it: a QCoro coroutine starts at once and runs on to its
        // end without anyone holding its task.
        Q_UNUSED(task);
        // A task that is finished from the start, with no failures, so the intake goes on at once.
        return []() -> QCoro::Task<Failures> { co_return Failures{}; }();
    });
}

FileProcessor::ErrorRegistration FileProcessor::setErrorRegistration(ErrorRegistration registration)
{
    // Hands the old hook back in the same step, so a caller can put it in again later.
    return std::exchange(currentErrorRegistration(), std::move(registration));
}

FileProcessor::BatchHandler FileProcessor::setBatchHandler(BatchHandler handler)
{
    return Intake::setBatchHandler(std::move(handler));
}

void FileProcessor::registerError(std::exception_ptr error)
{
    if (const ErrorRegistration& registration = currentErrorRegistration()) {
        registration(std::move(error));
        return;
    }
    HVLog([&] { return QStringLiteral("Failed to process chapter file: ") + errorText(error); });
}

// MARK: - Routing

void FileProcessor::processURLs(const QList<QUrl>& urls, std::shared_ptr<ConversionGroup> group)
{
    IntakeRequest request;
    request.urls = urls;
    request.target = IntakeTarget::toGroup(std::move(group));
    take(std::move(request));
}

void FileProcessor::take(IntakeRequest request)
{
    // Awaited by nobody: it ends with the report shown.
    QCoro::Task<> showing = [](IntakeRequest taken) -> QCoro::Task<> {
        // The request is a parameter and not a capture. The lambda object is gone at the end of
        // the statement, while parameters live in the coroutine's frame and last across the
        // co_await.
        auto taking = Intake::take(std::move(taken));
        const IntakeReport report = co_await taking;
        showFailures(report);
    }(std::move(request));
    Q_UNUSED(showing);
}

void FileProcessor::showFailures(const IntakeReport& report)
{
    // The reading errors of the items themselves; a media file's error met
    // in a chapter file's work names another file than the failed item.
    QList<MediaFile::ProcessingError> read;
    QList<std::exception_ptr> others;
    for (const IntakeReport::Failure& failure : report.failures) {
        // An exception_ptr shows its type only when thrown again, so each failure is rethrown here
        // and sorted by the catch that takes it.
        try {
            std::rethrow_exception(failure.error);
        } catch (const MediaFile::ProcessingError& error) {
            if (error.url() == failure.url)
                read.append(error);
            else
                others.append(failure.error);
        } catch (...) {
            others.append(failure.error);
        }
    }
    // The flag tells whether the intake added any file. Reading errors left out of the result are
    // not passed on by the code below; the other failures are told on either path.
    const QList<MediaFile::ProcessingError> shown = BatchProcessor::errorsToShow(read, !report.addedFiles.isEmpty());
    if (shown.isEmpty()) {
        for (const std::exception_ptr& error : std::as_const(others))
            registerError(error);
        return;
    }
    // One notice for the whole intake, the other failures told in it too.
    ProcessingErrorDisplayRequest request{shown, QUuid::createUuid(), {}};
    for (const std::exception_ptr& error : std::as_const(others))
        request.otherFailures.append(errorText(error));
    // Put off to the next turn of the event loop, so showFailures() returns before the question is
    // asked. The timer's lambda holds a copy of the request, as the local one is gone by then.
    QTimer::singleShot(0, &ProcessingErrorsResponseProcessor::shared(), [request] {
        // Again a parameter, as the timer's lambda and its copy may be destroyed while the
        // coroutine still waits for the answer.
        [](ProcessingErrorDisplayRequest payload) -> QCoro::Task<> {
            auto asking = ProcessingErrorsResponseProcessor::shared().requestUserInput(std::move(payload));
            co_await asking;
        }(request);
    });
}

// MARK: - Chapter files

QCoro::Task<QList<IntakeReport::Failure>> FileProcessor::_processChapterFile(QUrl url)
{
    // Failures are met at three levels. A file that cannot be parsed ends the task with that one
    // failure. A missing, unreadable or unsuitable media file is recorded, and the loop goes on
    // with the next entry. Whatever else is thrown, such as by the splitting, ends the loop and is
    // logged by the outer catch; the failures gathered until then are still returned.
    QList<IntakeReport::Failure> failures;
    // Each failure is filed under the chapter file's URL, also when the error is about the media
    // file. showFailures() compares the two URLs to tell such an error from a reading error of the
    // item itself.
    const auto fail = [&](std::exception_ptr error) { failures.append({url, std::move(error)}); };
    // Access to user-chosen files needs no grant on Linux.
    try {
        QList<ChapterFile> chapterFiles;
        try {
            auto choosing = ChapterFile::parser(url);
            const std::unique_ptr<ChapterParser> parser = co_await choosing;
            chapterFiles = parser->parseFiles();
        } catch (...) {
            fail(std::current_exception());
            co_return failures;
        }

        for (const ChapterFile& chapterFile : std::as_const(chapterFiles)) {
            // Nothing to split; this is passed over without a failure.
            if (chapterFile.chapters.isEmpty())
                continue;

            // An entry that names its media file gets that file or none: when it does not exist,
            // no search beside the chapter file follows. The search is for entries that name no
            // file, as those of an edit list.
            std::optional<QUrl> mediaURL;
            if (!chapterFile.fileURL())
                mediaURL = _findAssociatedMediaFile(url);
            else if (QFileInfo::exists(chapterFile.fileURL()->toLocalFile()))
                mediaURL = chapterFile.fileURL();
            if (!mediaURL) {
                fail(std::make_exception_ptr(ProcessingError::cannotFindAssociatedFile(url)));
                continue;
            }

            // Read here rather than handed over: not the file but the parts
            // made from it go to the queue.
            std::unique_ptr<MediaFile> media;
            try {
                auto recognising = MediaFileFactory::mediaFile(*mediaURL);
                media = co_await recognising;
            } catch (...) {
                fail(std::current_exception());
                continue;
            }
            // The cast gives null for a file of another type and for a null pointer alike, so both
            // end as invalidMediaFile.
            auto* audio = qobject_cast<AudioFile*>(media.get());
            if (!audio) {
                fail(std::make_exception_ptr(ProcessingError::invalidMediaFile(url, *mediaURL)));
                continue;
            }
            // Ownership passes from media to the shared pointer; without the release both would
            // delete the file. On the failure path above, media still owns the file and frees it.
            media.release();
            const std::shared_ptr<AudioFile> audioFile(audio);

            // Made anew for each entry, so two entries whose media files have the same name still
            // get different group identifiers.
            const QString identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            auto splitting = chapterFile.createChapterFiles(audioFile);
            const QList<std::shared_ptr<AudioFile>> parts = co_await splitting;
            IntakeRequest request;
            for (const std::shared_ptr<AudioFile>& part : parts)
                request.files.append(part);
            request.target = IntakeTarget::toNewGroup(mediaURL->fileName(), identifier);
            // This request carries finished files and no URLs. The outer intake waits for this
            // task meanwhile, and so for the parts to be taken in.
            auto taking = Intake::take(std::move(request));
            const IntakeReport parted = co_await taking;
            // Into the report of the intake that met the chapter file.
            failures.append(parted.failures);
        }
    } catch (...) {
        HVLog([&] {
            return QStringLiteral("Failed to process chapter file ") + url.toString() + QStringLiteral(": ")
                   + errorText(std::current_exception());
        });
    }
    co_return failures;
}

std::optional<QUrl> FileProcessor::_findAssociatedMediaFile(const QUrl& chaptersFileURL)
{
    const QFileInfo chaptersFile(chaptersFileURL.toLocalFile());
    const QFileInfo folder(chaptersFile.absolutePath());
    if (!folder.isDir() || !folder.isReadable()) {
        HVLog([&] {
            return QStringLiteral("Cannot read parent folder for ") + chaptersFileURL.toString() + QStringLiteral(" -> ")
                   + (folder.exists() ? QStringLiteral("the folder cannot be read") : QStringLiteral("no such folder"));
        });
        return std::nullopt;
    }
    const QString baseName = chaptersFile.completeBaseName();
    // Sorted by name, so the first match is the same on each run: with both "show.avi" and
    // "show.mp4" beside "show.edl", the first is taken. Hidden entries and directories are
    // candidates too.
    const QFileInfoList entries =
        QDir(folder.absoluteFilePath())
            .entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // The name is compared as written and the extension without regard to case: "show.MP4"
        // matches "show.edl", "Show.mp4" does not. Only the last extension is cut off, so
        // "show.v2.edl" looks for "show.v2" and not for "show".
        if (entry.completeBaseName() == baseName && mediaExtensions().contains(entry.suffix().toLower()))
            return QUrl::fromLocalFile(entry.absoluteFilePath());
    }
    return std::nullopt;
}

// MARK: - IP-camera recordings and automation URLs

QCoro::Task<> FileProcessor::_processIPCameraFile(QUrl url)
{
    // Nobody awaits this task, so an exception that left it would reach no one; the catch turns it
    // into a log entry.
    try {
        auto asking = IPCameraFileProcessor::shared().requestUserInput(IPCameraFileProcessor::RequestPayload{url});
        co_await asking;
    } catch (...) {
        HVLog([&] {
            return QStringLiteral("The repair request for ") + url.toString() + QStringLiteral(" ended: ")
                   + errorText(std::current_exception());
        });
    }
}

QCoro::Task<> FileProcessor::_processAutomationURL(QUrl url)
{
    try {
        // The processor lives in this coroutine's frame, so it outlasts the awaits on its own
        // member coroutines below. A URL that yields no processor ends the task without a log
        // entry here.
        std::optional<AutomationURLProcessor> processor = AutomationURLProcessor::fromURL(url);
        if (!processor)
            co_return;
        // Asked before either action starts; a refusal ends the task quietly, as it is no error.
        auto asking = processor->_requestPermission();
        if (!co_await asking)
            co_return;
        switch (processor->action()) {
        case AutomationURLProcessor::Action::convert: {
            auto converting = processor->_convertFile();
            co_await converting;
            break;
        }
        case AutomationURLProcessor::Action::stitch: {
            auto stitching = processor->_createStitchingConversion();
            co_await stitching;
            break;
        }
        }
    } catch (...) {
        HVLog([&] {
            return QStringLiteral("Failed to process automation URL ") + url.toString() + QStringLiteral(": ")
                   + errorText(std::current_exception());
        });
    }
}
