#pragma once

#include "TalvoKit/Metadata/ExifToolWorker.h"
#include "TalvoKit/Metadata/ExifToolWorkerPool.h"
#include "TalvoKit/Metadata/Metadata.h"
#include "TalvoKit/Metadata/MetadataCopyInputs.h"

#include "HVCore/Logging/HVError.h"
#include "HVCore/Settings/SettingsManager.h"

#include "Spawnery/Spawnery.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

// Reads a file's metadata with ExifTool, writes a model back with ExifTool or
// by remuxing with FFmpeg, and carries a source's metadata over to a
// converted output. The only place that runs ExifTool. Every child it runs
// holds a slot of its metadata queue, whose limit follows the queue-limit
// chooser; ExifTool commands run on long-lived workers in ExifTool's
// stay-open mode (ExifToolWorkerPool). Call from the main thread; the object
// must outlive the operations it runs (shared() lives for the process).
class MetadataManager final
{
public:
    // How many metadata children may run at once.
    using QueueLimitChooser = std::function<qint64()>;
    // Something went wrong reading or writing metadata; no further detail.
    class GenericMetadataError final : public HVError
    {
    public:
        GenericMetadataError();
    };

    // A file of the operation could not be read, written, copied or moved,
    // or ExifTool's JSON could not be parsed.
    class FileOperationError final : public HVError
    {
    public:
        using HVError::HVError;
    };

    // The extensions (lower case) written through FFmpeg: "mkv" and "mp3".
    static const QSet<QString>& standardReadonlyExtensions();
    // Files whose name without extension takes more bytes than this could
    // not be written in place (every write goes through a work folder of its
    // own, MetadataWorkFolder; such a name is said in the log).
    static constexpr qsizetype nameLengthLimit = 256;

    static const MetadataManager& shared();

    // The setting "HVCustomExifToolPath" of the application's store: the
    // user's chosen ExifTool program, absent by default. Set only from the
    // settings window. Main thread.
    static const SettingsManager::TypedKey<std::optional<QString>>& customExifToolPathKey();
    static std::optional<QString> customExifToolPath();
    static void setCustomExifToolPath(const std::optional<QString>& path);
    explicit MetadataManager(QSet<QString> readonlyExtensions = standardReadonlyExtensions());
    ~MetadataManager();
    MetadataManager(const MetadataManager&) = delete;
    MetadataManager& operator=(const MetadataManager&) = delete;

    // Replaces the chooser of the metadata queue's limit (none restores the
    // default: half the logical processors, at least one) and gives back the
    // one it replaced. The kit's start-up makes it follow the conversions'
    // limit.
    static QueueLimitChooser setQueueLimitChooser(QueueLimitChooser chooser);
    // Replaces the time an ExifTool worker is given for a command on a small
    // file (120 seconds; each 10 MB of the file adds a second) and gives back
    // the one it replaced.
    static std::chrono::milliseconds setBaseCommandTimeout(std::chrono::milliseconds timeout);

    // Readies an ExifTool worker for a copy from the source into the output
    // that is to come (a conversion whose encoder has started): the caller
    // holds what it gives until the copy has run. Gives nothing when that
    // copy would run no ExifTool (text outputs, metadata copying off) or no
    // ExifTool is found. When the copy is to read the source's metadata
    // (`readsSource`), the worker reads it meanwhile: while the caller holds
    // what it got, a read of the source that finds the file as it was then
    // takes that answer instead of running ExifTool again.
    std::shared_ptr<void> prepareCopy(const QUrl& sourceURL, const QUrl& outputURL, const MetadataCopyPreset& preset,
                                      bool readsSource = true) const;

    // Stops the idle ExifTool workers beyond the `kept` used last (see
    // ExifToolWorkerPool::stopIdleWorkers()).
    void stopIdleWorkers(qsizetype kept) const;
    // Stops the ExifTool commands that read or write one of the files now
    // (a worker's child is stopped and replaced by the next command); their
    // operations throw Spawnery::CancellationError, and a write stopped
    // half-way leaves no work file. Later commands on these files are
    // refused the same way until allowCommandsOn() is called with them.
    void stopCommandsOn(const QList<QUrl>& files) const;
    void allowCommandsOn(const QList<QUrl>& files) const;

    // Ends the ExifTool workers (the kit's shut-down); later operations start
    // new ones.
    QCoro::Task<> shutDown() const;
    // The process ids of the ExifTool workers waiting for a command: children
    // of this process that run no work.
    QList<qint64> idleWorkerProcessIdentifiers() const;
    // The ExifTool workers that live now, idle, warming or at work.
    qsizetype workerCount() const;

    const QSet<QString>& readonlyExtensions() const { return m_readonlyExtensions; }

    // The file's tags as ExifTool reads them (File and System groups left
    // out), each name once with the value ExifTool gives it priority, the
    // tags of single streams and chapters left out: a Matroska stream's
    // number is no track number of the file. Throws the runner's errors (Spawnery::RunError, also with the kind
    // generic when ExifTool ends with a non-zero status,
    // Spawnery::CancellationError), FileOperationError when ExifTool wrote no
    // readable JSON, and GenericMetadataError for JSON that is not a
    // non-empty list of objects. The temporary JSON file is always removed.
    QCoro::Task<Metadata> readMetadata(QUrl url) const;

    // Writes the model into the file in place; the caller's model is not
    // changed. mkv and mp3 files, and mp4, mov and m4v files with a GPS
    // location, are remuxed by FFmpeg; every other file is written by
    // ExifTool with the additional arguments. On failure the file is as it
    // was and no hidden file is left beside it.
    QCoro::Task<> writeMetadata(Metadata metadata, QStringList additionalArguments, QUrl url) const;

    // After a successful conversion: reads the source's metadata, adds a
    // cover made from its thumbnail when the preset asks, adjusts rotation,
    // orientation and M4A track numbers, and writes the result into the
    // output. Outputs that ExifTool writes get every tag of the source that
    // their container can hold, each in its own group (QuickTime keys, user
    // data and item list, XMP, EXIF), and then the model's values; mkv and
    // mp3 outputs are remuxed with the model's values. Technical container
    // fields and the source's encoder are never copied. Text and subtitle
    // outputs are left alone. Read and write errors are thrown; the source
    // is never changed.
    QCoro::Task<> copyMetadata(MetadataCopySource source, QUrl outputURL, MetadataCopyPreset preset) const;
    // The same copy from the conversion's first media file: its URL,
    // description, kind and thumbnail. ExifTool reads the file through
    // `readFrom` when given (the conversion's held source), else by its URL.
    QCoro::Task<> copyMetadata(std::shared_ptr<MediaFile> source, QUrl outputURL, MetadataCopyPreset preset,
                               std::optional<QUrl> readFrom = std::nullopt) const;

    // A full stop and 25 random letters or digits.
    static QString hiddenRandomFileName();

    // The steps behind the operations, open for tests.
    struct Internals final
    {
        // The ExifTool to run: the user's chosen program when set (standard
        // output collected), else Debian's exiftool found on the PATH (both
        // outputs collected). Throws Spawnery::RunError (failureToLaunch)
        // when no ExifTool can be found.
        static ExifToolProgram exifToolProgram();
        // A new, unstarted one-shot run of that program.
        static std::unique_ptr<Spawnery> exifToolTask(const QStringList& arguments);
        // How long a worker may take for a command on the file.
        static std::chrono::milliseconds commandTimeout(const QString& filePath);
        // The arguments of a read: every tag with its family-1 group.
        static QStringList readArguments(const QString& filePath, const QString& jsonPath);
        // A read's dictionary of "Group:Tag" names as plain tag names; the
        // groups of single streams and chapters ("Track2", "Chapter1") are
        // left out.
        static QVariantMap fileLevelTags(const QVariantMap& groupedTags);
        // Whether the file could not be written in place: its name without
        // extension takes more than 256 bytes, or its name is too long for
        // ExifTool's own temporary file beside it (255 bytes). Every write
        // goes through a short name in a work folder of its own; for these
        // the log says so.
        static bool needsHiddenCopy(const QString& filePath);
        // The path of a hidden sibling of the file, with the file's extension.
        static QString hiddenSiblingPath(const QString& filePath);
        // The dictionary without the entries that make ExifTool rename, move,
        // link or re-permission files, or that belong to its File and System
        // groups.
        static QVariantMap droppingFileOperationTags(const QVariantMap& dictionary);
        // The ExifTool arguments of a write after the JSON path.
        static QStringList exifToolWriteArguments(const QString& jsonPath, const QStringList& additionalArguments,
                                                  const QSet<MetadataTagKey>& removedKeys, const QString& targetPath);
        // The ExifTool arguments of a copy after conversion: the source's
        // tags group by group (its encoder and technical container fields
        // left out), then the JSON file's values, the additional arguments
        // and the deletions of the removed keys.
        static QStringList exifToolCopyArguments(const QString& sourcePath, const QString& jsonPath,
                                                 const QStringList& additionalArguments,
                                                 const QSet<MetadataTagKey>& removedKeys, const QString& targetPath);
        // Whether the FFmpeg route writes the file.
        static bool writesThroughFFmpeg(const QSet<QString>& readonlyExtensions, const Metadata& metadata,
                                        const QString& filePath);
        // The FFmpeg arguments of a remux. coverPath is the JPEG cover when
        // there is one; videoStreamCount the number of video streams of the
        // file (the cover's index among the output's video streams).
        static QStringList ffmpegWriteArguments(const Metadata& metadata, bool allowQuickTimeMetadata,
                                                const QString& filePath, const std::optional<QString>& coverPath,
                                                int videoStreamCount, const QString& outputPath);
        // The JPEG form of image bytes, or nothing when they are no image.
        static std::optional<QByteArray> jpegData(const QByteArray& imageData);
    };

private:
    // One ExifTool command on the metadata queue, about the file. A command
    // whose ExifTool was killed by a signal from outside runs once more on a
    // fresh one, after `beforeRetry` has cleared what the killed one left.
    QCoro::Task<Spawnery::TaskResult> runExifTool(QStringList arguments, QString filePath,
                                                  std::function<void()> beforeRetry = {}) const;
    // With `copiedFrom`, the tags of that file are copied first and the
    // model adds only its own values (see copyMetadata).
    QCoro::Task<> writeViaExifTool(Metadata metadata, QStringList additionalArguments, QUrl url,
                                   std::optional<QUrl> copiedFrom = std::nullopt) const;
    QCoro::Task<> writeViaFFmpeg(Metadata metadata, bool allowQuickTimeMetadata, QUrl url) const;
    // A cover-art value made from the file's thumbnail, or nothing.
    QCoro::Task<std::optional<MetadataValue>> generateCoverImage(MetadataCopySource source) const;

    // A read of a source made before its copy needed it.
    struct ReadAhead;
    struct ReadAheadRequest
    {
        std::shared_ptr<ReadAhead> entry;
        QStringList arguments;
        ExifToolWorkerPool::AheadAnswer answered;
    };
    // A read of the file about to go ahead: the arguments of its command and
    // what takes its answer; empty when the file cannot be looked at.
    ReadAheadRequest requestReadAhead(const QString& filePath) const;
    // The read ahead of the file still held, if any.
    std::shared_ptr<ReadAhead> readAhead(const QString& filePath) const;

    QSet<QString> m_readonlyExtensions;
    std::unique_ptr<ExifToolWorkerPool> m_workers;
    // By file path; each lives while the copy that asked for it is prepared.
    mutable QHash<QString, std::weak_ptr<ReadAhead>> m_readsAhead;
};
