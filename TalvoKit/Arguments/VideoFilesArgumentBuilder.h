#pragma once

#include "TalvoKit/Arguments/AudioFilesArgumentBuilder.h"
#include "TalvoKit/Arguments/ColorArguments.h"
#include "TalvoKit/Arguments/SubtitleArguments.h"
#include "TalvoKit/Arguments/TrimmedChapters.h"
#include "TalvoKit/Arguments/VideoArgumentPieces.h"
#include "TalvoKit/Arguments/VideoCommandLine.h"
#include "TalvoKit/Formats/VariableBitrateVideoFormat.h"
#include "TalvoKit/Formats/VideoArgumentsContext.h"
#include "TalvoKit/Formats/VideoFormat.h"
#include "TalvoKit/Media/ImageSequenceVideoFile.h"
#include "TalvoKit/Media/VideoFile.h"

#include <QHash>
#include <QSet>

#include <algorithm>

// Helpers of the video builder that do not depend on its types.
namespace VideoArguments {

// Runs FFmpeg with the arguments to its end (error output collected, no
// queue); gives the exit status, throws what the run throws.
QCoro::Task<int> runFFmpeg(QStringList arguments, QString* resultDescription);
ArgumentBuilderError offsetError();
ArgumentBuilderError noOutputSizeError();
// The subtitle codec a container converts subtitles to, when it has one.
std::optional<QString> containerSubtitleCodec(Format::Container container);

} // namespace VideoArguments

// The FFmpeg builder of video outputs. `PresetType` is a video preset: it
// offers videoFormat(), container(), supportsSubtitleMuxing(),
// copySubtitles(), burnSubtitlesIntoVideo(), burnedSubtitleOptions(),
// allowQuickTimeMetadata() and the audio preset's members.
//
// All video filters of the output stream become one chain, in this order:
// deinterlacing or interlacing, crop (in the source frame's coordinates),
// rotation or flip, letter-box scaling, burned-in subtitles, the speed
// change, then filters the codec asks for. The chain is one "-vf", or joins
// the filter graph when the stream comes from one (stitching, a picture
// subtitle overlay).
template<typename File, typename PresetType>
class VideoFilesArgumentBuilder : public AudioFilesArgumentBuilder<File, PresetType>
{
    using Base = AudioFilesArgumentBuilder<File, PresetType>;

public:
    using Base::Base;
    using AudioSource = AudioFile::AudioSource;

    // The result of one subtitle file.
    struct SubtitleFileResult final
    {
        QStringList arguments;
        bool isStream = false;
        bool isBurnedIn = false;
    };

    VideoFormat& videoFormat() const { return this->preset().videoFormat(); }
    Format::Container container() const { return this->preset().container(); }
    bool isMOV() const { return container() == Format::Container::mov; }

    VideoArgumentsContext videoContext(QList<VideoTrack> tracks, int trackNumber = 0) const
    {
        VideoArgumentsContext context;
        context.customizations = this->customizations();
        for (const auto& file : this->files())
            context.inputFiles.append(file.get());
        context.outputURL = this->destinationURL();
        context.trackNumber = trackNumber;
        context.videoTracks = std::move(tracks);
        return context;
    }

    // Whether a subtitle file becomes an output stream (else it is burned in).
    bool muxesSubtitleFiles() const
    {
        return this->preset().supportsSubtitleMuxing() && !this->preset().burnSubtitlesIntoVideo() &&
               VideoArguments::containerSubtitleCodec(container());
    }

    // --- Subtitles ---

    virtual QCoro::Task<SubtitleFileResult> subtitleFileArguments(std::shared_ptr<SubtitleSideFile> file,
                                                                  int streamIndex);

    // Whether an input subtitle stream can go into the output as a stream.
    virtual bool canMuxSubtitleTrack(const SubtitleTrack& track);

    // The file made ready for FFmpeg once in a build (SubtitleArguments::prepare).
    const SubtitleArguments::PreparedFile& preparedSubtitleFile(const SubtitleSideFile& file);
    // Whether the file was made ready in this build and left out.
    bool leftOutSubtitleFile(const SubtitleSideFile& file) const
    {
        const auto found = m_preparedSubtitleFiles.constFind(&file);
        return found != m_preparedSubtitleFiles.constEnd() && found->isLeftOut();
    }

    // Writes stream `trackNumber` of the first input to the URL; the file,
    // or none (logged) when FFmpeg fails.
    virtual QCoro::Task<std::shared_ptr<SubtitleSideFile>> extractTextualSubtitlesTrack(QUrl destination,
                                                                                        int trackNumber);

    virtual QStringList subtitleTrackArguments(const SubtitleTrack& track, int streamIndex);

    // The codec for an input subtitle stream: "copy", the container's text
    // codec, or none.
    virtual std::optional<QString> subtitleFormat(const SubtitleTrack& track);

    // --- Copy decisions ---

    virtual bool canCopyVideoStream(bool hasVideoFilters)
    {
        if (this->files().size() != 1 || hasVideoFilters)
            return false;
        if (videoFormat().quality() == Format::Quality::copy)
            return true;
        const auto& file = this->files().first();
        if (file->timeRange())
            return false;
        return videoFormat().canBeCopied(file->selectedVideoTrack(), videoContext({file->selectedVideoTrack()}));
    }

    virtual bool canStitchByStreamCopy()
    {
        const auto& files = this->files();
        if (this->customizations().disableConcatStitching || files.size() < 2)
            return false;
        const auto& first = files.first();
        if (first->audioTracks().isEmpty())
            return false;
        const AudioTrack referenceAudio = first->audioTracks().first();
        const VideoTrack referenceVideo = first->selectedVideoTrack();
        if (!videoFormat().canBeCopied(referenceVideo, videoContext({referenceVideo})))
            return false;
        if (!this->format().canBeCopied(referenceAudio, this->audioContext(std::nullopt, 0)))
            return false;
        for (const auto& file : files) {
            if (file->selectedVideoTrack().format() != referenceVideo.format() ||
                file->selectedVideoTrack().resolution() != referenceVideo.resolution() || file->audioTracks().isEmpty() ||
                file->audioTracks().first().format() != referenceAudio.format())
                return false;
        }
        return true;
    }

    virtual bool requiresExperimentalCompliance()
    {
        for (const auto& file : this->files()) {
            if (file->selectedVideoTrack().format().startsWith(QLatin1String("vvc")))
                return true;
            for (const AudioSource& source : file->enabledAudioSources()) {
                const QString format = source.audioTrack().format();
                if ((format == u"truehd" || format.startsWith(QLatin1String("eac3")) ||
                     format.startsWith(QLatin1String("ac3"))) &&
                    this->format().quality() == Format::Quality::copy && container() == Format::Container::mp4)
                    return true;
            }
        }
        return false;
    }

    // --- Streams, size, colour, codec ---

    // The maps of a single input: its video, its enabled audio, its muxed
    // subtitle files and streams; "-shortest" and the chapter copy (for a
    // trimmed file, the map of its chapter input or "-1").
    virtual QStringList streamMapArguments()
    {
        const auto& main = this->files().first();
        QStringList arguments{QStringLiteral("-map"),
                              QStringLiteral("0:") + QString::number(main->selectedVideoTrack().trackNumber())};
        int input = 1;
        bool lengthsDiffer = false;
        for (const AudioSource& source : main->enabledAudioSources()) {
            if (source.isTrack()) {
                arguments << QStringLiteral("-map") << QStringLiteral("0:") + QString::number(source.audioTrack().trackNumber());
            } else {
                arguments << QStringLiteral("-map")
                          << QStringLiteral("%1:%2").arg(input).arg(source.sourceFile()->audioTrack.trackNumber());
                if (std::abs(source.sourceFile()->duration() - main->duration()) > 0.5)
                    lengthsDiffer = true;
                ++input;
            }
        }
        QStringList subtitleMaps;
        for (const SubtitleSource& source : main->subtitles()) {
            if (source.isTrack()) {
                if (source.sourceTrack()->isEnabled() && !this->preset().burnSubtitlesIntoVideo() &&
                    canMuxSubtitleTrack(source.sourceTrack()->track()))
                    subtitleMaps << QStringLiteral("-map")
                                 << QStringLiteral("0:") + QString::number(source.sourceTrack()->track().trackNumber());
            } else if (muxesSubtitleFiles() && !leftOutSubtitleFile(*source.sourceFile())) {
                arguments << QStringLiteral("-map") << QString::number(input++);
            }
        }
        if (!subtitleMaps.isEmpty())
            arguments << QStringLiteral("-map") << QStringLiteral("-0:s") << subtitleMaps;
        if (lengthsDiffer || main->timeRange())
            arguments << QStringLiteral("-shortest");
        // A trimmed part keeps only its own chapters (the input after all
        // others), else none.
        if (main->timeRange())
            arguments += TrimmedChapters::mapArguments(m_hasTrimmedChaptersInput, input);
        else
            arguments << QStringLiteral("-map_chapters") << QStringLiteral("0");
        return arguments;
    }

    // Removes the "-movflags" pairs from the list; gives the one muxer-flag
    // option and the metadata copy to append.
    QStringList movflagsArguments(QStringList& arguments) const
    {
        return VideoCommandLine::muxerFlagArguments(arguments, this->preset().copyMetadata(),
                                                    this->preset().allowQuickTimeMetadata(),
                                                    this->customizations().isStitching);
    }

    // The frame size the output gets for the file (crop, restriction,
    // upscaling and quarter turns applied); none when the video is copied,
    // when `allowingCopy` is set and nothing changes the size, or when the
    // size is not positive.
    virtual std::optional<Resolution> outputResolution(const VideoFile& file, bool allowingCopy)
    {
        VideoFormat& format = videoFormat();
        if (format.quality() == Format::Quality::copy)
            return std::nullopt;
        const VideoTrack& track = file.selectedVideoTrack();
        const std::optional<Resolution> restriction =
            format.effectiveResolutionRestriction(track.resolution(), this->customizations());
        const bool exceeds = restriction && (restriction->width() < track.resolution().width() ||
                                             restriction->height() < track.resolution().height());
        const std::optional<Scaling>& scaling =
            this->customizations().scaling ? this->customizations().scaling : format.scaling();
        const bool upscales = scaling && scaling->allowsScalingUp();
        const VideoArgumentsContext context = videoContext({track});
        if (!exceeds && allowingCopy && format.canBeCopied(track, context) && !upscales && !file.crop())
            return std::nullopt;
        const auto& main = this->files().first();
        Resolution size = main->crop() ? format.outputResolution(main->crop()->resolution(), context)
                                       : format.outputResolution(context);
        const auto transform = this->customizations().transform;
        if (transform == GroupCustomizations::Transform::ninetyDegreesClockwise ||
            transform == GroupCustomizations::Transform::ninetyDegreesCounterClockwise)
            size = Resolution(size.height(), size.width());
        if (size.width() <= 0 || size.height() <= 0)
            return std::nullopt;
        return size;
    }

    virtual QStringList pixelFormatArguments(const VideoArgumentsContext& context)
    {
        VideoFormat& format = videoFormat();
        if (const std::optional<QString> pixelFormat = format.pixelFormat(context))
            return {QStringLiteral("-pix_fmt"), *pixelFormat};
        const VideoTrack* track = context.mainVideoTrack();
        if (!track || !track->colorspace() || format.colorHandling() == VideoFormat::ColorHandling::sdr)
            return ColorArguments::defaultWithFullRange();
        if (ColorArguments::hasAlpha(*track->colorspace()) && format.supportsAlpha(context))
            return {QStringLiteral("-pix_fmt"), format.alphaPixelFormat(context)};
        return ColorArguments::fromDescription(*track->colorspace());
    }

    virtual QStringList frameSizeArguments(const VideoFile& file, bool onlyWhenChanged)
    {
        const std::optional<Resolution> size = outputResolution(file, onlyWhenChanged);
        if (!size || size->isEmpty())
            return {};
        return {QStringLiteral("-s"), QStringLiteral("%1x%2").arg(size->width()).arg(size->height()),
                QStringLiteral("-aspect"), QStringLiteral("%1:%2").arg(size->width()).arg(size->height())};
    }

    // The video encoder with its rate, colour, quality and tag arguments.
    // Throws codecUnavailable when the FFmpeg program lacks the encoder.
    virtual QCoro::Task<QStringList> videoCodecArguments(VideoArgumentsContext context)
    {
        VideoFormat& format = videoFormat();
        const VideoTrack mainTrack = this->files().first()->selectedVideoTrack();
        if (format.quality() == Format::Quality::copy) {
            QStringList arguments{QStringLiteral("-c:v"), QStringLiteral("copy")};
            if (const auto tag = format.codecTag(container(), mainTrack, QStringLiteral("copy")))
                arguments << QStringLiteral("-vtag") << *tag;
            co_return arguments;
        }
        const QString codec = format.codec(context);
        if (!co_await EncoderRegistry::isEncoderAvailable(codec))
            throw ArgumentBuilderError::codecUnavailable(codec);
        QStringList arguments{QStringLiteral("-c:v"), codec};
        const std::optional<VideoFormat::Framerate>& framerate = format.framerate();
        // Frames of their own durations: the last one is held for its own,
        // then a rate filter ("-r" would end the held frame at once).
        const std::optional<QString> hold = lastFrameHoldFilter(*this->files().first());
        if (hold)
            arguments << QStringLiteral("-vf") << *hold;
        if (hold && framerate && framerate->doubleValue) {
            arguments << QStringLiteral("-vf")
                      << QStringLiteral("fps=") + FFmpegText::number(*framerate->doubleValue, "%0.2f");
        } else if (framerate && framerate->ffmpegArgumentValue) {
            arguments << QStringLiteral("-r") << *framerate->ffmpegArgumentValue;
        } else if (framerate && framerate->doubleValue) {
            arguments << QStringLiteral("-r") << FFmpegText::number(*framerate->doubleValue, "%0.2f");
        } else if (context.videoTracks.size() >= 2) {
            const double first = context.videoTracks.first().framesPerSecond();
            if (std::any_of(context.videoTracks.begin(), context.videoTracks.end(),
                            [&](const VideoTrack& track) { return track.framesPerSecond() != first; }))
                arguments << QStringLiteral("-r") << FFmpegText::shortestNumber(first);
        }
        if (format.colorHandling() == VideoFormat::ColorHandling::sdr) {
            if (format.pixelFormat(context))
                arguments += pixelFormatArguments(context);
            else if (const VideoTrack* track = context.mainVideoTrack(); track && ColorArguments::forcesSDR(track->colorspace()))
                arguments += ColorArguments::forcedSDR();
        } else {
            arguments += pixelFormatArguments(context);
        }
        if (auto* variable = dynamic_cast<VariableBitrateVideoFormat*>(&format)) {
            arguments += variable->qualityArguments(context);
        } else if (const int bitrate = format.effectiveBitrate(context); bitrate > 0) {
            arguments << QStringLiteral("-b:v") << QString::number(bitrate) + u'k';
        }
        arguments += format.encoderArguments(context);
        if (const auto tag = format.codecTag(container(), mainTrack, codec))
            arguments << QStringLiteral("-vtag") << *tag;
        co_return arguments;
    }

    // --- The whole command line ---

    // Reads what the command line is made of, then makes it
    // (VideoCommandLine).
    QCoro::Task<QStringList> buildArguments() override;
    // The subtitle files of the files left out whole or in part.
    QList<SubtitleFileLoss> subtitleFileLosses() const override;

    // What the command line is made of: settings, the preset's choices, the
    // files' facts, side files written or checked, the codecs' arguments.
    // Refuses a side subtitle file that is a playlist or list of files.
    QCoro::Task<VideoCommandLineInputs> commandLineInputs();

protected:
    // The subtitle files made ready in this build; one left out has no
    // input and no map.
    QHash<const SubtitleSideFile*, SubtitleArguments::PreparedFile> m_preparedSubtitleFiles;
    // Whether the command line has the chapter input of a trimmed file, the
    // last of its inputs.
    bool m_hasTrimmedChaptersInput = false;

    // The parts of commandLineInputs().
    VideoCommandLineInputs presetInputs() const;
    void readSingleFileInputs(VideoCommandLineInputs& inputs);
    QCoro::Task<void> readSubtitles(VideoCommandLineInputs& inputs);
    QCoro::Task<std::pair<std::optional<SubtitleFileResult>, QString>>
    readSubtitleFile(std::shared_ptr<SubtitleSideFile> file, int streamIndex);
    QCoro::Task<void> readOutputStreams(VideoCommandLineInputs& inputs);

    // The filter that holds the last frame of an image sequence's concat
    // list for its listed duration; none for other files.
    static std::optional<QString> lastFrameHoldFilter(const VideoFile& file)
    {
        const auto* sequence = dynamic_cast<const ImageSequenceVideoFile*>(&file);
        if (!sequence || sequence->timingListURL().isEmpty())
            return std::nullopt;
        return ImageSequenceVideoFile::lastFrameHoldFilter(sequence->timingListURL().toLocalFile());
    }

    // "-i" and the file's path (an image sequence's concat list, which
    // keeps each frame's duration, or its numbered pattern).
    virtual QStringList inputArguments(const VideoFile& file)
    {
        QStringList arguments;
        if (const auto* sequence = dynamic_cast<const ImageSequenceVideoFile*>(&file)) {
            if (sequence->timingListURL().isEmpty() && !videoFormat().framerate())
                arguments << QStringLiteral("-r") << QStringLiteral("15");
            arguments << QStringLiteral("-i") << sequence->ffmpegInputPath();
            return arguments;
        }
        // A still WebP picture decodes with FFmpeg's own webp decoder (Debian's
        // FFmpeg has no libwebp decoder); an animated one is an image sequence.
        arguments << QStringLiteral("-i") << this->sourcePath(file);
        return arguments;
    }

    const std::shared_ptr<File>& smallestFile() const
    {
        return *std::min_element(this->files().begin(), this->files().end(), [](const auto& left, const auto& right) {
            const Resolution a = left->selectedVideoTrack().resolution();
            const Resolution b = right->selectedVideoTrack().resolution();
            return a.height() != b.height() ? a.height() < b.height() : a.width() < b.width();
        });
    }

    const std::shared_ptr<File>& widestFile() const
    {
        return *std::max_element(this->files().begin(), this->files().end(), [](const auto& left, const auto& right) {
            return left->selectedVideoTrack().resolution().width() < right->selectedVideoTrack().resolution().width();
        });
    }

    // The inputs and the concat graph of several files.
    QStringList stitchingInputs()
    {
        const auto& files = this->files();
        const auto& scaling = this->customizations().scaling;
        const bool widest = scaling && scaling->kind() == Scaling::Kind::resolution &&
                            scaling->resolutionScaling()->scaleOptions() == ResolutionScaling::ScaleOptions::scaleUpOrDownToFit;
        const VideoTrack reference = (widest ? widestFile() : smallestFile())->selectedVideoTrack();
        const Resolution target = videoFormat().outputResolution(videoContext({reference}));
        if (target.width() <= 0 || target.height() <= 0)
            throw VideoArguments::noOutputSizeError();
        const bool withAudio =
            std::all_of(files.begin(), files.end(), [](const auto& file) { return !file->enabledAudioSources().isEmpty(); }) &&
            typeid(this->format()) != typeid(NoAudioFormat);
        QStringList arguments;
        QList<Resolution> sizes;
        for (const auto& file : files) {
            if (const std::optional<TimeRange>& range = file->timeRange())
                arguments += range->formatted().arguments();
            arguments << QStringLiteral("-i") << this->sourcePath(*file);
            sizes.append(file->selectedVideoTrack().resolution());
        }
        if (requiresExperimentalCompliance())
            arguments << QStringLiteral("-strict") << QStringLiteral("-2");
        arguments += this->chapterArgumentsForStitching(false);
        arguments << QStringLiteral("-filter_complex")
                  << VideoArgumentPieces::stitchingFilterGraph(sizes, target, withAudio) << QStringLiteral("-map")
                  << QStringLiteral("[v]");
        if (withAudio)
            arguments << QStringLiteral("-map") << QStringLiteral("[a]");
        return arguments;
    }
};

// The longer members, by topic.
#include "TalvoKit/Arguments/VideoFilesArgumentBuilder+Subtitles.h"
#include "TalvoKit/Arguments/VideoFilesArgumentBuilder+CommandLine.h"
