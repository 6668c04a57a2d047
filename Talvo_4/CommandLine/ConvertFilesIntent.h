#pragma once

#include "TalvoKit/Media/MediaFile.h"

#include "HVCore/Logging/HVError.h"

#include <QHash>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <stop_token>

class ConversionGroup;
class Preset;

// The application's one automation action, "Convert File": converts a list
// of the user's media files with one chosen preset, exactly as if they had
// been added from an outside source. It builds one conversion group from the
// files (or takes the group of a saved custom group), adds it to the shared
// conversion queue, waits until every file of its own has finished and
// answers the output files in input order. Everything it does to files,
// presets, groups and the queue goes through the media kit.
//
// Main thread. One object is one run: perform() is called once.
class ConvertFilesIntent final : public QObject
{
    Q_OBJECT

public:
    static QString title() { return QStringLiteral("Convert File"); }

    // A file handed to the action; an entry may carry no file URL.
    struct IntentFile final
    {
        std::optional<QUrl> fileURL;
    };

    // A preset as the action's "Preset" parameter keeps it: a copy of its
    // identifier and current name.
    struct PresetWrapper final
    {
        QString id;
        QString name;
        static QString typeDisplayRepresentation() { return QStringLiteral("Preset"); }
        static PresetWrapper from(const Preset& preset);
        bool operator==(const PresetWrapper&) const = default;
    };

    // A saved custom group as the "Custom Group" parameter keeps it.
    struct CustomGroupWrapper final
    {
        QString id;
        QString name;
        static QString typeDisplayRepresentation() { return QStringLiteral("Custom Group"); }
        bool operator==(const CustomGroupWrapper&) const = default;
    };

    // Which presets exist: identifiers resolve in the registry's stored
    // order, suggestions come in its sorted order. Nothing is cached: every
    // call reads the registry as it is. Main thread.
    struct PresetQuery final
    {
        static QList<PresetWrapper> entities(const QStringList& identifiers);
        static QList<PresetWrapper> suggestedEntities();
        static QList<PresetWrapper> results() { return suggestedEntities(); }
    };

    // Which custom groups exist, both answers in the registry's sorted order.
    struct CustomGroupQuery final
    {
        static QList<CustomGroupWrapper> entities(const QStringList& identifiers);
        static QList<CustomGroupWrapper> suggestedEntities();
        static QList<CustomGroupWrapper> results() { return suggestedEntities(); }
    };

    // The action's parameters, in the order the action shows them.
    struct Parameters final
    {
        QList<IntentFile> inputFiles;
        PresetWrapper preset;
        std::optional<QString> batchName;
        std::optional<CustomGroupWrapper> customGroup;
        // A folder.
        std::optional<IntentFile> destination;
        bool crop = false;
        qint64 cropX = 0;
        qint64 cropY = 0;
        qint64 cropWidth = 0;
        qint64 cropHeight = 0;
    };

    // The action's own failures.
    class IntentHandlingError final : public HVError
    {
    public:
        enum class Kind { presetNotFound, noValidInputFiles, heterogeneousFiles, differentPresetType, conversionFailed };

        explicit IntentHandlingError(Kind kind) : m_kind(kind) {}
        Kind kind() const { return m_kind; }
        QString errorDescription() const override;
        bool operator==(const IntentHandlingError& other) const { return m_kind == other.m_kind; }

    private:
        Kind m_kind;
    };

    // Thrown when the inputs were folders that hold no media file at all.
    class NoMediaFilesError final : public HVError
    {
    public:
        explicit NoMediaFilesError(QStringList folderNames);
        QString errorDescription() const override;

    private:
        QStringList m_folderNames;
    };

    // Thrown instead of waiting when the run may not wait for the user to
    // start its conversions (see RunOptions) and the kit would not start them
    // on its own.
    class ManualStartRequiredError final : public HVError
    {
    public:
        QString errorDescription() const override;
    };

    struct RunOptions final
    {
        // Inside the application the action waits, without a time-out, for
        // the user to start a group that the kit did not start on its own.
        // A run with nobody to start it refuses before it enqueues anything.
        bool waitsForManualStart = true;
    };

    explicit ConvertFilesIntent(Parameters parameters, QObject* parent = nullptr);
    ConvertFilesIntent(Parameters parameters, RunOptions options, QObject* parent = nullptr);
    ~ConvertFilesIntent() override;

    const Parameters& parameters() const { return m_parameters; }

    // Runs the action: the output files of the action's own input files in
    // input order. Throws IntentHandlingError, ManualStartRequiredError, or
    // the kit's own error (MediaFile::ProcessingError) while reading files;
    // folders that hold no media file give the first error of their walk,
    // or NoMediaFilesError when nothing in them failed.
    QCoro::Task<QList<QUrl>> perform();

    // The action's own media files, once made.
    const QList<std::shared_ptr<MediaFile>>& mediaFiles() const { return m_mediaFiles; }
    // The files of the inputs' folders that could not be recognised, in the
    // order the walk met them.
    const QList<MediaFile::ProcessingError>& recognitionFailures() const { return m_recognitionFailures; }
    // The names of the files that the inputs named more than once (the same
    // path twice, through a link, or in a folder given beside them), each
    // once, in the order their repeats came: each of them is converted once.
    const QStringList& repeatedFileNames() const { return m_repeatedFileNames; }
    // Why a file of the run failed without a conversion error of its own
    // (it could not start, or a question about it had no answer), if it did.
    std::optional<QString> failureReason(const MediaFile& file) const;
    // Cancels the conversions of the action's own files, also one that
    // writes its metadata; a run waiting for them then ends with
    // conversionFailed. Files that have no conversion yet
    // get none: they are taken out of the group. A run still reading its
    // files stops the recognitions that run and adds nothing to the queue.
    // When nothing of the run is left running, the run ends at once.
    void cancel();
    bool isCancelled() const { return m_isCancelled; }
    // Gives up one of the run's files with the reason: a file without a
    // running conversion is taken out of the group; the run then fails with
    // conversionFailed, and ends once nothing else of it runs. A URL that
    // names no file of the run is ignored.
    void failFile(const QUrl& url, const QString& reason);

Q_SIGNALS:
    // Emitted once, when the action's files have been added to their group
    // and the group to the queue (mediaFiles() holds them).
    void filesEnqueued();
    // Emitted once, when the group has called the action's completion
    // handler.
    void completed();

private:
    QCoro::Task<QList<std::shared_ptr<MediaFile>>> _files(QList<QUrl> urls);
    QCoro::Task<QList<QUrl>> _run(std::shared_ptr<ConversionGroup> group, QList<std::shared_ptr<MediaFile>> files);
    // The completion handler's work: once, when the group is done or the run
    // was cancelled with nothing left running.
    void complete();
    bool hasUnfinishedConversions() const;

    std::shared_ptr<ConversionGroup> m_group;
    std::optional<IntentHandlingError> m_failure;
    QList<QUrl> m_result;
    QList<MediaFile::ProcessingError> m_recognitionFailures;
    QStringList m_repeatedFileNames;
    QHash<const MediaFile*, QString> m_failureReasons;
    std::stop_source m_stop;

    Parameters m_parameters;
    RunOptions m_options;
    QList<std::shared_ptr<MediaFile>> m_mediaFiles;
    bool m_isCancelled = false;
    bool m_isCompleted = false;
};
