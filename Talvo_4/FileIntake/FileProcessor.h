#pragma once

#include "TalvoKit/Queue/Intake.h"

#include "HVCore/Logging/HVError.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class ConversionGroup;
struct Batch;

// The application's side of the kit's intake (Intake): the window's drop,
// paste and Open, a drop on a group or the custom drop overlay and the files
// handed over by another program become one request each, for the built-in
// group of each file's kind or for a given group. The intake hands chapter
// files (".edl", ".cue", ".json"), IP-camera recordings (".264", ".sec") and
// automation URLs back here, each handled by a task of its own, as they need
// the application's windows.
//
// One instance for the whole run, made on first use; it installs itself as
// the intake's handler of special items. Main thread.
class FileProcessor final : public QObject
{
    Q_OBJECT

public:
    // The scheme of automation URLs.
    static inline const QString automationScheme = Intake::automationScheme;

    // Why a chapter file could not split its media file.
    class ProcessingError final : public HVError
    {
    public:
        enum class Kind { cannotFindAssociatedFile, invalidMediaFile };

        static ProcessingError cannotFindAssociatedFile(QUrl chaptersFileURL);
        static ProcessingError invalidMediaFile(QUrl chaptersFileURL, QUrl mediaFile);

        Kind kind() const { return m_kind; }
        const QUrl& chaptersFileURL() const { return m_chaptersFileURL; }
        // The media file of invalidMediaFile.
        const std::optional<QUrl>& mediaFile() const { return m_mediaFile; }

        QString errorDescription() const override;
        std::optional<QString> failureReason() const override;

        // By value (the error base has no comparison of its own).
        bool operator==(const ProcessingError& other) const
        {
            return m_kind == other.m_kind && m_chaptersFileURL == other.m_chaptersFileURL
                   && m_mediaFile == other.m_mediaFile;
        }

    private:
        ProcessingError(Kind kind, QUrl chaptersFileURL, std::optional<QUrl> mediaFile);

        Kind m_kind;
        QUrl m_chaptersFileURL;
        std::optional<QUrl> m_mediaFile;
    };

    // Where the failures of an intake other than its reading errors (a
    // chapter file's) go to be shown to the user when the intake has no
    // reading error to show, one call per failure. None: they are logged.
    using ErrorRegistration = std::function<void(std::exception_ptr error)>;
    // Where the batch of the remaining URLs goes. None: the shared
    // conversion queue's processBatch().
    using BatchHandler = Intake::BatchHandler;

    static FileProcessor& shared();

    // Hands every special URL to a task of its own, started on the next turn
    // of the main thread (a chapter file's awaited by the intake for its
    // failures, the others by nobody), and the remaining URLs as one
    // batch for `group` (none: the built-in group of each file's kind) to the
    // queue. Returns at once, before any file is read; never fails. No URLs
    // make no batch; only special URLs make an empty one. The group is not
    // given to the special URLs.
    void processURLs(const QList<QUrl>& urls, std::shared_ptr<ConversionGroup> group = nullptr);

    // The window's road into the intake: takes the request and, once its
    // report comes, shows the report's failures (showFailures()). Returns at
    // once; nothing is read before.
    static void take(IntakeRequest request);
    // Shows what failed in one intake: the walk's and the reading's errors
    // that BatchProcessor::errorsToShow() picks, in one question to the
    // window (ProcessingErrorsResponseProcessor) for the whole intake, which
    // also tells every other failure (a chapter file's); with no such error
    // to show, every other failure goes through the error registration.
    static void showFailures(const IntakeReport& report);

    // Replace the hooks and hand back the ones they replace.
    static ErrorRegistration setErrorRegistration(ErrorRegistration registration);
    static BatchHandler setBatchHandler(BatchHandler handler);

private:
    // Becomes the intake's handler of special items.
    FileProcessor();

    // The tasks' bodies; none of them throws.
    // A chapter file's task hands back what failed, for the intake's report.
    static QCoro::Task<QList<IntakeReport::Failure>> _processChapterFile(QUrl url);
    static QCoro::Task<> _processIPCameraFile(QUrl url);
    static QCoro::Task<> _processAutomationURL(QUrl url);
    // The media file beside the chapter file whose name without extension is
    // the chapter file's (case-sensitive) and whose extension is an audio or
    // video one.
    static std::optional<QUrl> _findAssociatedMediaFile(const QUrl& chaptersFileURL);
    static void registerError(std::exception_ptr error);
};
