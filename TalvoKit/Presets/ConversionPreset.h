#pragma once

#include "TalvoKit/Arguments/ArgumentBuilder.h"
#include "TalvoKit/Arguments/OutputFolder.h"
#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Media/SubtitleTrack.h"
#include "TalvoKit/Metadata/MetadataCopyInputs.h"
#include "TalvoKit/Values/GroupCustomizations.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// What a conversion asks of its preset: a registry preset answers through
// PresetConversionAdapter. Used on the main thread.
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
    // keeps its own copies and names the task type that runs its list.
    // Throws ArgumentBuilderError when no builder can be made.
    virtual std::unique_ptr<ArgumentBuilder> createArgumentBuilder(const MediaFiles& files,
                                                                   const GroupCustomizations& customizations,
                                                                   const QUrl& destination) = 0;
    // The entries of a folder output of the preset; none for a file output.
    virtual OutputFolder::OwnEntry outputFolderEntries() const { return {}; }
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
