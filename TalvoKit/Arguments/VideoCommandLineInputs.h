#pragma once

#include "TalvoKit/Formats/Format.h"
#include "TalvoKit/Formats/VideoFormat.h"
#include "TalvoKit/Media/VideoTrack.h"
#include "TalvoKit/Values/Crop.h"
#include "TalvoKit/Values/Resolution.h"
#include "TalvoKit/Values/Scaling.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Everything the video command line is made of, read before it is made:
// the settings, the preset's choices, the files' probe facts, and the
// pieces that come from files, from the encoders FFmpeg has or from the
// builder's own members (as token lists). VideoCommandLine makes the line
// from this value alone.
struct VideoCommandLineInputs final
{
    // One input file.
    struct File final
    {
        QString path;
        QString fileName;
        // Of its selected video track.
        Resolution resolution;
        double framesPerSecond = 0;
        bool hasCrop = false;
        bool isQuickTimeReference = false;
    };

    // A subtitle side file given to FFmpeg as an input of its own.
    struct SubtitleInput final
    {
        QString path;
        double delay = 0;
    };

    // One subtitle of the output, in the order they were taken.
    struct Subtitle final
    {
        enum class Kind {
            // A muxed or burned-in stream: its arguments.
            stream,
            // A side file that could not be read: no subtitles at all.
            unreadFile,
            // A picture subtitle stream of the input laid over the video.
            pictureOverlay,
        };
        Kind kind = Kind::stream;
        QStringList arguments;
        // A side file muxed as a stream.
        bool isStream = false;
        bool isBurnedIn = false;
    };

    // One audio stream of a single input.
    struct AudioStream final
    {
        // The codec arguments, or the stream's metadata when it is copied.
        QStringList arguments;
        QString disposition;
    };

    // Settings and the preset.
    bool lowPowerMode = false;
    Format::Container container = Format::Container::mp4;
    QString presetName;
    bool copyMetadata = false;
    bool allowQuickTimeMetadata = false;
    bool copiesVideoQuality = false;
    bool copiesAudioQuality = false;
    VideoFormat::Interlacement interlacement = VideoFormat::Interlacement::automatic;
    qint64 requiredResolutionMultiple = 1;

    // The group's customizations.
    bool isStitching = false;
    std::optional<qint64> maximumMuxingQueueSize;
    std::optional<QString> videoSpeedFilter;
    // The rotation or flip ("-vf" and its filter); empty for none.
    QStringList transformArguments;
    // The group's scaling, and the one in effect (the group's, else the
    // format's).
    std::optional<Scaling> groupScaling;
    std::optional<Scaling> scaling;

    QList<File> files;
    QString destinationPath;

    // Several files joined by the concat demuxer, streams copied.
    bool stitchesByStreamCopy = false;
    QStringList concatDemuxerArguments;

    // The inputs of several files, with their filter graph and maps.
    QStringList stitchingInputs;

    // The inputs of a single file, in order.
    bool startsLater = false;
    QStringList timeRangeArguments;
    QStringList inputArguments;
    bool requiresExperimentalCompliance = false;
    QStringList audioInputPaths;
    QList<SubtitleInput> subtitleInputs;
    QStringList chapterInputArguments;
    QStringList streamMapArguments;

    // A single file's video track and what changes its picture.
    std::optional<VideoTrack> videoTrack;
    std::optional<Crop> crop;
    // The output size a crop is taken for; none leaves the crop out.
    std::optional<Resolution> croppedOutputSize;
    QList<Subtitle> subtitles;

    // The output video stream: copied (with its tag), or encoded.
    bool copiesVideo = false;
    std::optional<QString> copiedVideoTag;
    QStringList videoCodecArguments;
    // The frame size arguments of the smallest and of the widest file (for
    // the filters the chain has).
    QStringList smallestFrameSize;
    QStringList widestFrameSize;
    qsizetype smallestFileIndex = 0;

    // Audio: a single file's streams, else several files' one stream.
    QList<AudioStream> audioStreams;
    bool dropsStitchedAudio = false;
    QStringList stitchedAudioArguments;
};
