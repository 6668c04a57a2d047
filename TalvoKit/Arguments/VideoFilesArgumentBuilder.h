#pragma once

#include "TalvoKit/Arguments/AudioFilesArgumentBuilder.h"
#include "TalvoKit/Arguments/ColorArguments.h"
#include "TalvoKit/Arguments/SubtitleArguments.h"
#include "TalvoKit/Arguments/VideoArgumentPieces.h"
#include "TalvoKit/Formats/VariableBitrateVideoFormat.h"
#include "TalvoKit/Formats/VideoArgumentsContext.h"
#include "TalvoKit/Formats/VideoFormat.h"
#include "TalvoKit/Media/ImageSequenceVideoFile.h"
#include "TalvoKit/Media/VideoFile.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

#include <QFileInfo>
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
                                                                  int streamIndex)
    {
        const QUrl utf8 = utf8SubtitleFileURL(*file);
        if (muxesSubtitleFiles()) {
            co_return SubtitleFileResult{
                SubtitleArguments::muxedFileArguments(*file, streamIndex,
                                                      *VideoArguments::containerSubtitleCodec(container()), isMOV()),
                true, false};
        }
        const auto& options = this->preset().burnedSubtitleOptions();
        const QStringList style = SubtitleArguments::burnInStyleEntries(
            options.fontSize ? std::optional<qint64>(*options.fontSize) : std::nullopt, options.verticalOffset,
            file->burnInFontName(options.fontName));
        QString path = utf8.toLocalFile();
        if (file->delay() != 0) {
            const QFileInfo info(path);
            const QString shifted = info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral("_offset.") +
                                    info.suffix();
            QString description;
            const QString delay = FFmpegText::number(file->delay(), "%0.2f");
            QStringList shift{QStringLiteral("-i"), path, QStringLiteral("-output_ts_offset"), delay, shifted};
            const int status = co_await VideoArguments::runFFmpeg(std::move(shift), &description);
            if (status != 0)
                throw VideoArguments::offsetError();
            path = shifted;
        }
        co_return SubtitleFileResult{{QStringLiteral("-vf"), FFmpegText::subtitlesFilter(path, style)}, false, true};
    }

    // Whether an input subtitle stream can go into the output as a stream.
    virtual bool canMuxSubtitleTrack(const SubtitleTrack& track)
    {
        if (!this->preset().supportsSubtitleMuxing() || !this->preset().copySubtitles())
            return false;
        if (Format::supportsSubtitleTrack(container(), track))
            return true;
        const std::optional<QString> codec = VideoArguments::containerSubtitleCodec(container());
        if (!codec)
            return false;
        return track.format().rawValue == *codec || !track.format().isBitmap();
    }

    virtual QUrl utf8SubtitleFileURL(const SubtitleSideFile& file)
    {
        return SubtitleArguments::utf8Copy(file.url(), file.encoding());
    }

    // Writes stream `trackNumber` of the first input to the URL; the file,
    // or none (logged) when FFmpeg fails.
    virtual QCoro::Task<std::shared_ptr<SubtitleSideFile>> extractTextualSubtitlesTrack(QUrl destination,
                                                                                        int trackNumber)
    {
        QString description;
        try {
            QStringList exportArguments{QStringLiteral("-y"), QStringLiteral("-i"), this->files().first()->url().toLocalFile(),
                                QStringLiteral("-c:s"), QStringLiteral("copy"), QStringLiteral("-vn"),
                                QStringLiteral("-an"), QStringLiteral("-map"),
                                QStringLiteral("0:") + QString::number(trackNumber), destination.toLocalFile()};
            const int status = co_await VideoArguments::runFFmpeg(std::move(exportArguments), &description);
            if (status != 0) {
                HVLog([&] { return QStringLiteral("Failed to export subtitles - ") + description; });
                co_return std::shared_ptr<SubtitleSideFile>();
            }
        } catch (const HVError& error) {
            HVLog([&] { return QStringLiteral("Failed to export subtitles - ") + error.errorDescription(); });
            co_return std::shared_ptr<SubtitleSideFile>();
        }
        co_return std::make_shared<SubtitleSideFile>(destination, QStringLiteral("UTF-8"));
    }

    virtual QStringList subtitleTrackArguments(const SubtitleTrack& track, int streamIndex)
    {
        const std::optional<QString> codec = subtitleFormat(track);
        if (!codec)
            return {};
        return SubtitleArguments::trackArguments(track, streamIndex, *codec, isMOV());
    }

    // The codec for an input subtitle stream: "copy", the container's text
    // codec, or none.
    virtual std::optional<QString> subtitleFormat(const SubtitleTrack& track)
    {
        if (container() == Format::Container::none || !this->preset().supportsSubtitleMuxing())
            return std::nullopt;
        if (Format::supportsSubtitleTrack(container(), track))
            return QStringLiteral("copy");
        const std::optional<QString> codec = VideoArguments::containerSubtitleCodec(container());
        if (!codec)
            return std::nullopt;
        if (track.format().isBitmap() && SubtitleTrack::Format(*codec).isTextual()) {
            HVLog([&] {
                return QStringLiteral("Skipping ") + track.description() +
                       QStringLiteral(" as the format is bitmap and we don't support bitmap subtitles in ") +
                       Format::pathExtension(container()) + u'.';
            });
            return std::nullopt;
        }
        return codec;
    }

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
    // subtitle files and streams; "-shortest" and the chapter copy.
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
            } else if (muxesSubtitleFiles() && !m_unreadableSubtitleFiles.contains(source.sourceFile().get())) {
                arguments << QStringLiteral("-map") << QString::number(input++);
            }
        }
        if (!subtitleMaps.isEmpty())
            arguments << QStringLiteral("-map") << QStringLiteral("-0:s") << subtitleMaps;
        if (lengthsDiffer || main->timeRange())
            arguments << QStringLiteral("-shortest");
        if (!main->timeRange())
            arguments << QStringLiteral("-map_chapters") << QStringLiteral("0");
        return arguments;
    }

    // Removes the "-movflags" pairs from the list; gives the one muxer-flag
    // option and the metadata copy to append.
    virtual QStringList movflagsArguments(QStringList& arguments)
    {
        QStringList flags = VideoArgumentPieces::extractMovflags(arguments);
        if (this->preset().copyMetadata() && this->preset().allowQuickTimeMetadata())
            flags << QStringLiteral("+use_metadata_tags");
        QStringList result;
        if (!flags.isEmpty())
            result << QStringLiteral("-movflags") << flags.join(QString());
        if (this->preset().copyMetadata() && !this->customizations().isStitching)
            result << QStringLiteral("-map_metadata") << QStringLiteral("0");
        return result;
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
        if (framerate && framerate->ffmpegArgumentValue) {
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

    QCoro::Task<QStringList> buildArguments() override
    {
        const auto& files = this->files();
        if (files.isEmpty())
            throw AudioArguments::noFileError();
        const bool lowPower = AudioArguments::lowPowerMode();
        QStringList arguments{QStringLiteral("-y")};
        if (lowPower)
            arguments << QStringLiteral("-threads") << QStringLiteral("1");
        if (std::any_of(files.begin(), files.end(), [](const auto& file) {
                return VideoArgumentPieces::isQuickTimeReferenceMovie(file->url().toLocalFile());
            }))
            arguments << QStringLiteral("-enable_drefs") << QStringLiteral("1");

        if (canStitchByStreamCopy()) {
            const double firstRate = files.first()->selectedVideoTrack().framesPerSecond();
            if (std::any_of(files.begin(), files.end(),
                            [&](const auto& file) { return file->selectedVideoTrack().framesPerSecond() != firstRate; }))
                arguments << QStringLiteral("-r") << FFmpegText::shortestNumber(firstRate);
            co_return arguments + this->concatDemuxerArguments();
        }

        // Filters of the output video stream, by kind, joined in order later.
        QStringList interlaceFilters, cropFilters, transformFilters, scaleFilters, subtitleFilters, speedFilters;
        QStringList subtitleList;
        bool hasVideoFilters = false;
        bool overlay = false;

        if (files.size() == 1) {
            const auto& file = files.first();
            if (file->start() && *file->start() > 0)
                arguments << QStringLiteral("-start_at_zero");
            if (const std::optional<TimeRange>& range = file->timeRange())
                arguments += range->formatted().arguments();
            arguments += inputArguments(*file);
            if (requiresExperimentalCompliance())
                arguments << QStringLiteral("-strict") << QStringLiteral("-2");
            for (const AudioSource& source : file->audioSources()) {
                if (source.isFile())
                    arguments << QStringLiteral("-i") << source.sourceFile()->url().toLocalFile();
            }
            if (muxesSubtitleFiles()) {
                for (const SubtitleSource& source : file->subtitles()) {
                    if (!source.isFile())
                        continue;
                    const auto& subtitleFile = source.sourceFile();
                    QString path;
                    try {
                        path = utf8SubtitleFileURL(*subtitleFile).toLocalFile();
                    } catch (const HVError&) {
                        // A file that cannot be read would fail the whole
                        // run as an input: it is left out (and logged below).
                        if (!QFileInfo(subtitleFile->url().toLocalFile()).isReadable()) {
                            m_unreadableSubtitleFiles.insert(subtitleFile.get());
                            continue;
                        }
                        path = subtitleFile->url().toLocalFile();
                    }
                    arguments << QStringLiteral("-sub_charenc") << QStringLiteral("UTF-8");
                    if (subtitleFile->delay() != 0)
                        arguments << QStringLiteral("-itsoffset") << FFmpegText::number(subtitleFile->delay(), "%0.2f");
                    arguments << QStringLiteral("-i") << path;
                }
            }
            arguments += streamMapArguments();

            // Subtitles: muxed streams, one burned-in subtitle, or none.
            int streamIndex = 0;
            bool burned = false;
            bool fileStream = false;
            const auto takeResult = [&](const SubtitleFileResult& result) {
                subtitleList += result.arguments;
                ++streamIndex;
                fileStream = fileStream || result.isStream;
                burned = burned || result.isBurnedIn;
            };
            static const QStringList textFormats{QStringLiteral("ass"), QStringLiteral("eia_608"),
                                                 QStringLiteral("mov_text"), QStringLiteral("srt"),
                                                 QStringLiteral("subrip")};
            for (const SubtitleSource& source : SubtitleArguments::orderedSubtitleSources(file->enabledSubtitles())) {
                if (source.isFile()) {
                    std::optional<SubtitleFileResult> result;
                    QString failure;
                    try {
                        result = co_await subtitleFileArguments(source.sourceFile(), streamIndex);
                    } catch (const HVError& error) {
                        failure = error.errorDescription();
                    }
                    if (result) {
                        takeResult(*result);
                    } else {
                        HVLog([&] {
                            return QStringLiteral("Failed to read subtitles file at URL ") + source.debugDescription() +
                                   QStringLiteral(": ") + failure + u'.';
                        });
                        subtitleList = QStringList{QStringLiteral("-sn")};
                    }
                    continue;
                }
                const SubtitleTrack track = source.sourceTrack()->track();
                if (!this->preset().burnSubtitlesIntoVideo()) {
                    if (canMuxSubtitleTrack(track)) {
                        subtitleList += subtitleTrackArguments(track, streamIndex);
                        ++streamIndex;
                    }
                    continue;
                }
                if (burned)
                    continue;
                if (textFormats.contains(track.format().rawValue)) {
                    const QUrl destination = TemporaryDirectoryManager::temporaryFileURL(track.format().pathExtension());
                    const std::shared_ptr<SubtitleSideFile> extracted =
                        co_await extractTextualSubtitlesTrack(destination, track.trackNumber());
                    if (!extracted)
                        continue;
                    std::optional<SubtitleFileResult> result;
                    QString failure;
                    try {
                        result = co_await subtitleFileArguments(extracted, streamIndex);
                    } catch (const HVError& error) {
                        failure = error.errorDescription();
                    }
                    if (result)
                        takeResult(*result);
                    else
                        HVLog([&] {
                            return QStringLiteral("Failed to export textual subtitles track ") +
                                   source.debugDescription() + QStringLiteral(": ") + failure + u'.';
                        });
                } else {
                    subtitleList << QStringLiteral("-filter_complex")
                                 << QStringLiteral("[0:v][0:s:%1]overlay[v]").arg(streamIndex) << QStringLiteral("-map")
                                 << QStringLiteral("[v]");
                    ++streamIndex;
                    burned = true;
                    overlay = true;
                }
            }
            if (subtitleList.isEmpty())
                subtitleList = QStringList{QStringLiteral("-sn")};
            if (fileStream && (container() == Format::Container::mp4 || container() == Format::Container::mp4Mobile))
                subtitleList << QStringLiteral("-id3v2_version") << QStringLiteral("3");
            // A burned-in text subtitle is one filter of the chain.
            subtitleFilters = VideoArgumentPieces::extractVideoFilters(subtitleList);
            if (subtitleList.isEmpty())
                subtitleList = QStringList{QStringLiteral("-sn")};
            // The overlay's output replaces the plain video map.
            if (overlay) {
                const qsizetype videoMap = arguments.indexOf(
                    QStringLiteral("0:") + QString::number(file->selectedVideoTrack().trackNumber()));
                if (videoMap > 0 && arguments[videoMap - 1] == u"-map")
                    arguments.remove(videoMap - 1, 2);
            }

            // Video filters.
            hasVideoFilters = true;
            switch (videoFormat().interlacement()) {
            case VideoFormat::Interlacement::automatic: {
                // An interlaced source is deinterlaced, as the explicit choice
                // does (and so encoded anew): encoded as it is, the combing
                // of its fields would stay in every progressive frame. Only a
                // format that copies whatever it gets keeps the fields.
                const bool deinterlaces = file->selectedVideoTrack().isInterlaced()
                                          && videoFormat().quality() != Format::Quality::copy;
                if (deinterlaces)
                    interlaceFilters << QStringLiteral("yadif");
                if (!burned && !deinterlaces)
                    hasVideoFilters = false;
                if (!burned) {
                    if (const std::optional<QString> speed = this->customizations().videoSpeedFilter())
                        speedFilters << *speed;
                }
                break;
            }
            case VideoFormat::Interlacement::deinterlace:
                interlaceFilters << QStringLiteral("yadif");
                break;
            case VideoFormat::Interlacement::interlace:
                interlaceFilters << QStringLiteral("tinterlace=interleave_top,fieldorder=tff");
                arguments << QStringLiteral("-flags") << QStringLiteral("+ildct+ilme");
                break;
            }
            if (this->customizations().transform != GroupCustomizations::Transform::none) {
                QStringList transform = this->customizations().transform.ffmpegArguments();
                transformFilters += VideoArgumentPieces::extractVideoFilters(transform);
                hasVideoFilters = true;
            }
            if (const std::optional<Crop>& crop = file->crop()) {
                const std::optional<Resolution> size = outputResolution(*file, false);
                if (size && !size->isEmpty() && videoFormat().quality() != Format::Quality::copy) {
                    const VideoTrack& track = file->selectedVideoTrack();
                    const qint64 multiple = videoFormat().requiredResolutionMultiple();
                    try {
                        cropFilters << (track.originalResolution()
                                            ? crop->crop(track.resolution(), track.resolution(),
                                                         *track.originalResolution(), multiple)
                                            : crop->crop(track.resolution(), track.resolution(), multiple));
                    } catch (const HVError& error) {
                        throw ArgumentBuilderError(error.errorDescription());
                    }
                    hasVideoFilters = true;
                }
            }
            const std::optional<Scaling>& scaling =
                this->customizations().scaling ? this->customizations().scaling : videoFormat().scaling();
            if (scaling && scaling->kind() == Scaling::Kind::resolution) {
                const ResolutionScaling letterBox = *scaling->resolutionScaling();
                if (letterBox.scaleOptions() == ResolutionScaling::ScaleOptions::fixedWithLetterBox &&
                    letterBox.resolution() != file->selectedVideoTrack().resolution()) {
                    scaleFilters << VideoArgumentPieces::letterBoxFilter(letterBox);
                    hasVideoFilters = true;
                }
            }
        } else {
            arguments += stitchingInputs();
            subtitleList = QStringList{QStringLiteral("-sn")};
        }

        // Output side.
        const bool copiesVideo = canCopyVideoStream(hasVideoFilters);
        const auto& scaling = this->customizations().scaling;
        if (files.size() > 1 && scaling && this->customizations().isStitching &&
            ((scaling->kind() == Scaling::Kind::percentual && *scaling->percentage() >= 101) ||
             (scaling->kind() == Scaling::Kind::resolution &&
              scaling->resolutionScaling()->scaleOptions() == ResolutionScaling::ScaleOptions::scaleUpOrDownToFit))) {
            arguments += frameSizeArguments(*widestFile(), !hasVideoFilters);
        } else if (!copiesVideo) {
            // A frame the encoder's size rule leaves empty (a 1×1 picture
            // for an encoder of even sizes) cannot be encoded at all.
            const VideoFile& smallest = *smallestFile();
            const Resolution source = smallest.selectedVideoTrack().resolution();
            const qint64 multiple = videoFormat().requiredResolutionMultiple();
            if (videoFormat().quality() != Format::Quality::copy && !smallest.crop() && multiple > 1
                && !source.isEmpty() && (source.width() < multiple || source.height() < multiple))
                throw VideoArgumentPieces::frameTooSmallError(smallest.url().fileName(), source, multiple);
            arguments += frameSizeArguments(smallest, !hasVideoFilters);
        }
        if (!AudioArguments::lowPowerMode())
            arguments << QStringLiteral("-threads") << QStringLiteral("0");
        if (container() == Format::Container::mkv &&
            std::any_of(files.begin(), files.end(),
                        [](const auto& file) { return QFileInfo(file->url().toLocalFile()).suffix().toLower() == u"ts"; }))
            arguments << QStringLiteral("-fflags") << QStringLiteral("+genpts");

        QStringList codecFilters;
        if (copiesVideo) {
            arguments << QStringLiteral("-c:v") << QStringLiteral("copy");
            if (const auto tag = videoFormat().codecTag(container(), files.first()->selectedVideoTrack(),
                                                        QStringLiteral("copy")))
                arguments << QStringLiteral("-vtag") << *tag;
        } else if (files.size() >= 2 && videoFormat().quality() == Format::Quality::copy) {
            throw AudioArguments::stitchingCopyError(this->preset().name());
        } else {
            QList<VideoTrack> tracks;
            for (const auto& file : files)
                tracks.append(file->selectedVideoTrack());
            QStringList codec = co_await videoCodecArguments(videoContext(tracks));
            codecFilters = VideoArgumentPieces::extractVideoFilters(codec);
            arguments += codec;
        }

        // Audio streams.
        if (files.size() == 1) {
            const QList<AudioSource> sources = files.first()->enabledAudioSources();
            const bool copyAudio = this->format().quality() == Format::Quality::copy;
            if (sources.isEmpty())
                arguments << QStringLiteral("-an");
            for (qsizetype index = 0; index < sources.size(); ++index) {
                const QString stream = QString::number(index);
                if (copyAudio)
                    arguments << QStringLiteral("-c:a:") + stream << QStringLiteral("copy");
                else
                    arguments += co_await this->audioArguments(this->audioContext(sources[index], int(index)));
                arguments << QStringLiteral("-disposition:a:") + stream
                          << SubtitleArguments::dispositionValue(sources[index].audioTrack().dispositions());
            }
        } else if (std::any_of(files.begin(), files.end(), [](const auto& file) { return !file->hasAudioTrack(); }) ||
                   typeid(this->format()) == typeid(NoAudioFormat)) {
            arguments << QStringLiteral("-an");
        } else {
            arguments += co_await this->codecArguments(this->audioContext(std::nullopt, 0));
        }

        arguments += subtitleList;
        // One chain for the output video stream.
        VideoArgumentPieces::applyVideoFilterChain(arguments, interlaceFilters + cropFilters + transformFilters +
                                                                  scaleFilters + subtitleFilters + speedFilters +
                                                                  codecFilters);
        if (const std::optional<QString> name = Format::ffmpegFormatName(container()))
            arguments << QStringLiteral("-f") << *name;
        const auto queueSize = this->customizations().maximumMuxingQueueSize;
        arguments << QStringLiteral("-max_muxing_queue_size")
                  << (queueSize ? QString::number(*queueSize) : QStringLiteral("40000"));
        arguments += movflagsArguments(arguments);
        arguments += FFmpegText::technicalFieldsClearing();
        arguments << this->destinationURL().toLocalFile();
        co_return arguments;
    }

protected:
    // Subtitle files of this build that could not be read: no input, no map.
    QSet<const SubtitleSideFile*> m_unreadableSubtitleFiles;

    // "-i" and the file's path (an image sequence's numbered pattern, a WebP
    // input with its decoder).
    virtual QStringList inputArguments(const VideoFile& file)
    {
        QStringList arguments;
        if (const auto* sequence = dynamic_cast<const ImageSequenceVideoFile*>(&file)) {
            if (!videoFormat().framerate())
                arguments << QStringLiteral("-r") << QStringLiteral("15");
            arguments << QStringLiteral("-i") << sequence->baseURL().toLocalFile() + u'/' + sequence->nameFormat();
            return arguments;
        }
        if (QFileInfo(file.url().toLocalFile()).suffix().toLower() == u"webp")
            arguments << QStringLiteral("-c:v") << QStringLiteral("libwebp");
        arguments << QStringLiteral("-i") << file.url().toLocalFile();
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
            if (QFileInfo(file->url().toLocalFile()).suffix().toLower() == u"webp")
                arguments << QStringLiteral("-c:v") << QStringLiteral("libwebp");
            arguments << QStringLiteral("-i") << file->url().toLocalFile();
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
