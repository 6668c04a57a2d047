#pragma once

// ---------------------------------------------------------------------------
// STAND-IN, to be wired to the real presets, argument builders and task
// queues when they land: the smallest interface through which a Conversion
// uses its preset, the preset's argument builder and the choice of the task
// queue. The conversion engine asks nothing else of them. The lead replaces
// ConversionPreset by an adapter over Preset (VideoPreset, AudioPreset and
// their formats), ConversionArgumentBuilder by ArgumentBuilder with its task
// type, and ConversionTaskQueue::queue() by TaskSupport::queue(for:files:).
// ---------------------------------------------------------------------------

#include "TalvoKit/GroupCustomizations.h"
#include "TalvoKit/MediaFile.h"
#include "TalvoKit/MetadataStandIns.h"
#include "TalvoKit/SubtitleTrack.h"

#include "Spawnery/Spawnery+Queue.h"
#include "Spawnery/Spawnery.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

// The argument builder of one conversion: the complete argument list and the
// task type that runs it (FFmpegTask, or the conversion helper's task).
class ConversionArgumentBuilder
{
public:
    virtual ~ConversionArgumentBuilder() = default;
    // The complete argument list. Throws the builder's error (an HVError,
    // ArgumentBuilderError in the kit) and nothing else.
    virtual QCoro::Task<QStringList> buildArguments() = 0;
    // A new, idle task of the builder's task type for the argument list.
    virtual std::unique_ptr<Spawnery> makeTask(QStringList arguments) const = 0;
};

// What a conversion asks of its preset. Used on the main thread.
class ConversionPreset
{
public:
    using MediaFiles = QList<std::shared_ptr<MediaFile>>;

    virtual ~ConversionPreset() = default;

    virtual QString name() const = 0;
    // The identifier of the preset's class (usage events).
    virtual QString presetTypeIdentifier() const = 0;
    // The preset's qualified type name (log lines and error reports).
    virtual QString typeName() const = 0;
    // The textual form of the preset's dictionary (log lines and reports).
    virtual QString dictionaryDescription() const = 0;
    // Whether the preset converts the file.
    virtual bool canHandleFile(const MediaFile& file) = 0;
    // The builder for the files, customizations and destination; the builder
    // keeps its own copies. May throw the builder's error.
    virtual std::unique_ptr<ConversionArgumentBuilder> createArgumentBuilder(const MediaFiles& files,
                                                                             const GroupCustomizations& customizations,
                                                                             const QUrl& destination) = 0;
    // What the metadata copy after a conversion reads of the preset.
    virtual MetadataCopyPreset metadataCopyPreset() const = 0;

    // The facts of a video preset that the pre-flight check reads; none for
    // every other kind of preset. The container is read afresh on each call
    // (a preset without a stored container stores its default then).
    struct VideoSetup final
    {
        bool copySubtitles = false;
        // The video format's quality is "copy".
        bool copiesVideoStream = false;
        // The container's name for the log ("mp4", "mkv", ...).
        QString containerName;
        // Whether the container takes the subtitle track unchanged.
        std::function<bool(const SubtitleTrack&)> containerSupportsSubtitleTrack;
        // The container's text subtitle format, none when it has none.
        std::optional<SubtitleTrack::Format> containerDefaultSubtitleFormat;
    };
    virtual std::optional<VideoSetup> videoSetup() = 0;

    // Whether the conversion encodes with a hardware encoder: the video
    // format's hardware acceleration, or system AAC audio.
    virtual bool usesHardwareEncoding() const = 0;
};

// The task queue of a conversion's task (not used for a forced conversion).
class ConversionTaskQueue final
{
public:
    using Chooser = std::function<std::shared_ptr<Spawnery::Queue>(const Spawnery& task,
                                                                   const ConversionPreset::MediaFiles& files)>;

    ConversionTaskQueue() = delete;

    // The queue the chooser names; by default one process-wide queue that
    // runs half the logical processors' number of tasks (at least one).
    static std::shared_ptr<Spawnery::Queue> queue(const Spawnery& task, const ConversionPreset::MediaFiles& files);
    // Replaces the chooser (none restores the default).
    static void setChooser(Chooser chooser);
};
