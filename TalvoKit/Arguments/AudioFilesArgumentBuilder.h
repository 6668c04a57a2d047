#pragma once

#include "TalvoKit/Arguments/ArgumentBuilder.h"
#include "TalvoKit/Arguments/EncoderRegistry.h"
#include "TalvoKit/Arguments/FFmpegText.h"
#include "TalvoKit/Arguments/StitchingFiles.h"
#include "TalvoKit/Arguments/TrimmedChapters.h"
#include "TalvoKit/Formats/Audio/AudioArgumentsContext.h"
#include "TalvoKit/Formats/Audio/AudioFormat.h"
#include "TalvoKit/Formats/Format.h"
#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Media/VideoFile.h"

#include "HVCore/Logging/HVLog.h"

#include <QList>
#include <QStringList>

#include <QCoroTask>

#include <typeinfo>

// Helpers of the audio builder that do not depend on its types.
namespace AudioArguments {

// Whether the kit's low-power setting is on ("-threads" "1"). Main thread.
bool lowPowerMode();
// The supported rate nearest to the source rate; the smaller one on a tie.
int nearestFrequency(int sourceRate, QList<int> supportedRates);
// The channel count of an output stream by the format's channel setting.
int channelCount(AudioFormat::Channels channels, int sourceChannels, int maximumChannels);
// The pan filter that the source's channels and the format ask for: stereo
// from 10 or more channels, 5.1 from stereo for a surround format.
std::optional<QString> panFilter(int sourceChannels, AudioFormat::Channels channels);
// Removes every audio filter option ("-af", "-filter:a", "-filter:a:N") from
// the list and gives the filter texts in order.
QStringList extractAudioFilters(QStringList& arguments);
// The texts of stitching errors.
ArgumentBuilderError stitchingCopyError(const QString& presetName);
ArgumentBuilderError nothingToConvertError();
ArgumentBuilderError noFileError();

} // namespace AudioArguments

// The FFmpeg builder of audio outputs, and the base of the video builder.
// `PresetType` is the audio preset class (or a video preset): it offers
// audioFormat(), supportsPictureStream(), copyMetadata() and name().
template<typename File, typename PresetType>
class AudioFilesArgumentBuilder : public FFmpegArgumentBuilder<File, PresetType>
{
    using Base = FFmpegArgumentBuilder<File, PresetType>;

public:
    using Base::Base;
    using AudioSource = AudioFile::AudioSource;

    // The context of output audio stream N made from the source (or none).
    AudioArgumentsContext audioContext(std::optional<AudioSource> source, int trackNumber) const
    {
        AudioArgumentsContext context;
        context.currentSource = std::move(source);
        context.customizations = this->customizations();
        for (const auto& file : this->files())
            context.inputFiles.append(file.get());
        context.outputURL = this->destinationURL();
        context.trackNumber = trackNumber;
        return context;
    }

    AudioFormat& format() const { return this->preset().audioFormat(); }

    // Whether the stitched files can be joined by the concat demuxer with
    // stream copy: not disabled, two or more audio (not video) files whose
    // first audio streams share the codec, which the format can copy.
    virtual bool canStitchWithConcatDemuxer()
    {
        if (this->customizations().disableConcatStitching || this->files().size() < 2)
            return false;
        if constexpr (std::is_base_of_v<VideoFile, File>)
            return false;
        const auto& first = this->files().first();
        if (first->audioTracks().isEmpty())
            return false;
        const AudioTrack reference = first->audioTracks().first();
        const auto source = AudioSource::track(std::make_shared<AudioSource::Track>(reference));
        if (!format().canBeCopied(reference, audioContext(source, 0)))
            return false;
        for (const auto& file : this->files()) {
            if (file->audioTracks().isEmpty() || file->audioTracks().first().format() != reference.format())
                return false;
        }
        return true;
    }

    virtual QStringList formatEncoderArguments(const AudioArgumentsContext& context)
    {
        return format().encoderArguments(context);
    }

    // The concat-demuxer command line after the global options, ending with
    // the output path.
    virtual QStringList concatDemuxerArguments()
    {
        QStringList paths;
        for (const auto& file : this->files())
            paths.append(this->sourcePath(*file));
        // The video builder copies the video too; an audio output of video
        // files takes only their audio.
        constexpr bool allVideo = std::is_base_of_v<VideoFile, File>;
        const QUrl list = StitchingFiles::writeConcatList(paths);
        QStringList arguments{QStringLiteral("-f"), QStringLiteral("concat"), QStringLiteral("-safe"),
                              QStringLiteral("0"),  QStringLiteral("-i"),     list.toLocalFile(),
                              QStringLiteral("-i"), paths.first()};
        arguments += chapterArgumentsForStitching(true);
        if (allVideo)
            arguments << QStringLiteral("-c:v") << QStringLiteral("copy");
        else
            arguments << QStringLiteral("-vn");
        arguments << QStringLiteral("-c:a") << QStringLiteral("copy") << QStringLiteral("-sn")
                  << QStringLiteral("-map_metadata") << QStringLiteral("1");
        arguments += FFmpegText::technicalFieldsClearing();
        arguments << this->destinationURL().toLocalFile();
        return arguments;
    }

    // The arguments of one output audio stream: "-an" for no audio, a copy
    // when the format can take the source as it is (never for a trimmed
    // single file), else the encoding with one filter chain (channel pan,
    // volume, tempo), then the stream's language and title.
    virtual QCoro::Task<QStringList> audioArguments(AudioArgumentsContext context)
    {
        if (!context.currentSource)
            HVFatalError(QString());
        const AudioTrack track = context.currentSource->audioTrack();
        if (typeid(format()) == typeid(NoAudioFormat))
            co_return QStringList{QStringLiteral("-an")};
        const bool trimmedSingleFile = this->files().size() == 1 && this->files().first()->timeRange();
        const QString stream = QString::number(context.trackNumber);
        if (!trimmedSingleFile && format().canBeCopied(track, context))
            co_return QStringList{QStringLiteral("-c:a:") + stream, QStringLiteral("copy")} +
                streamMetadataArguments(context);

        QStringList arguments = co_await encodingArguments(context);
        QStringList filters = AudioArguments::extractAudioFilters(arguments);
        if (const std::optional<QString> volume = this->customizations().audioVolumeFilter())
            filters.append(*volume);
        if (const std::optional<QString> tempo = this->customizations().audioTempoFilter())
            filters.append(*tempo);
        if (!filters.isEmpty())
            arguments << QStringLiteral("-filter:a:") + stream << filters.join(u',');
        co_return arguments + streamMetadataArguments(context);
    }

    // The same as encodingArguments().
    virtual QCoro::Task<QStringList> codecArguments(AudioArgumentsContext context)
    {
        co_return co_await encodingArguments(std::move(context));
    }

    virtual int outputChannelCount(const AudioArgumentsContext& context)
    {
        if (this->files().first()->audioTracks().isEmpty())
            return 2;
        int sourceChannels = 2;
        if (context.currentSource) {
            sourceChannels = context.currentSource->audioTrack().numberOfChannels();
        } else {
            std::optional<int> smallest;
            for (const auto& file : this->files()) {
                for (const AudioSource& source : file->enabledAudioSources()) {
                    const int channels = source.audioTrack().numberOfChannels();
                    smallest = smallest ? std::min(*smallest, channels) : channels;
                }
            }
            sourceChannels = smallest.value_or(2);
        }
        return AudioArguments::channelCount(format().channels(), sourceChannels, format().maximumNumberOfChannels());
    }

    virtual QStringList formatBitrateArguments(const AudioArgumentsContext& context)
    {
        return format().bitrateArguments(context);
    }

    // The encoder of the stream with its channels, rate, bitrate and encoder
    // options, and the channel pan filter as "-filter:a:N". Throws
    // codecUnavailable when the FFmpeg program lacks the encoder.
    virtual QCoro::Task<QStringList> encodingArguments(AudioArgumentsContext context)
    {
        const QString codec = format().codec(context);
        if (!co_await EncoderRegistry::isEncoderAvailable(codec))
            throw ArgumentBuilderError::codecUnavailable(codec);
        const QString stream = QString::number(context.trackNumber);
        QStringList arguments{QStringLiteral("-c:a:") + stream, codec, QStringLiteral("-ac:a:") + stream,
                              QString::number(outputChannelCount(context))};
        arguments += frequencyArguments(context);
        arguments += formatBitrateArguments(context);
        arguments += formatEncoderArguments(context);
        if (context.currentSource) {
            if (const auto pan = AudioArguments::panFilter(context.currentSource->audioTrack().numberOfChannels(),
                                                           format().channels()))
                arguments << QStringLiteral("-filter:a:") + stream << *pan;
        }
        co_return arguments;
    }

    // The chapter file of the stitched files as an extra input, with the
    // maps of metadata and chapters; nothing when the group makes no
    // chapters or the file cannot be written.
    virtual QStringList chapterArgumentsForStitching(bool usingConcat)
    {
        if (!this->customizations().generateChapters)
            return {};
        QList<StitchingFiles::ChapterInput> inputs;
        for (const auto& file : this->files()) {
            const double duration = file->timeRange() ? file->timeRange()->duration() : file->duration();
            inputs.append({StitchingFiles::nameWithoutExtension(file->url()), duration});
        }
        QUrl chapterFile;
        try {
            chapterFile = StitchingFiles::writeChapterFile(
                StitchingFiles::nameWithoutExtension(this->destinationURL()), inputs);
        } catch (const HVError& error) {
            HVLog([&] { return QStringLiteral("Not copying metadata due to error: ") + error.errorDescription(); });
            return {};
        }
        return {QStringLiteral("-i"),
                chapterFile.toLocalFile(),
                QStringLiteral("-map_metadata"),
                usingConcat ? QStringLiteral("1") : QStringLiteral("0"),
                QStringLiteral("-map_chapters"),
                usingConcat ? QStringLiteral("2") : QString::number(this->files().size())};
    }

    virtual QStringList frequencyArguments(const AudioArgumentsContext& context)
    {
        const QString option = QStringLiteral("-ar:a:") + QString::number(context.trackNumber);
        if (const std::optional<int> fixed = format().frequency())
            return {option, QString::number(*fixed)};
        QList<int> rates;
        for (const auto& file : this->files()) {
            for (const AudioSource& source : file->enabledAudioSources()) {
                if (!rates.contains(source.audioTrack().frequency()))
                    rates.append(source.audioTrack().frequency());
            }
        }
        const QList<int> supported = format().supportedFrequencies();
        if (rates.isEmpty() || supported.isEmpty())
            return {};
        return {option, QString::number(AudioArguments::nearestFrequency(rates.first(), supported))};
    }

    // The complete command line of an audio output.
    QCoro::Task<QStringList> buildArguments() override
    {
        if (this->files().isEmpty())
            throw AudioArguments::noFileError();
        QStringList arguments{QStringLiteral("-y")};
        if (AudioArguments::lowPowerMode())
            arguments << QStringLiteral("-threads") << QStringLiteral("1");
        const auto& files = this->files();
        const bool single = files.size() == 1;
        const bool copy = format().quality() == Format::Quality::copy;
        QStringList trimmedChapters;
        if (single) {
            const auto& file = files.first();
            arguments << QStringLiteral("-i") << this->sourcePath(*file);
            if (const std::optional<TimeRange>& range = file->timeRange()) {
                // The range is an output option here: FFmpeg shifts the
                // chapters of the input (in the source's time) by its start.
                trimmedChapters = TrimmedChapters::inputArguments(file->chapters(), *range,
                                                                  TrimmedChapters::Clock::source);
                arguments += trimmedChapters;
                arguments += range->formatted().arguments();
            }
        } else if (canStitchWithConcatDemuxer()) {
            co_return arguments + concatDemuxerArguments();
        } else {
            if (copy) // a stream made by the concat filter cannot be copied
                throw AudioArguments::stitchingCopyError(this->preset().name());
            QString filter;
            for (qsizetype index = 0; index < files.size(); ++index) {
                arguments << QStringLiteral("-i") << this->sourcePath(*files[index]);
                filter += QStringLiteral("[%1:a:0] ").arg(index);
            }
            arguments += chapterArgumentsForStitching(false);
            const auto queueSize = this->customizations().maximumMuxingQueueSize;
            arguments << QStringLiteral("-filter_complex")
                      << filter + QStringLiteral("concat=n=%1:v=0:a=1[a]").arg(files.size()) << QStringLiteral("-map")
                      << QStringLiteral("[a]") << QStringLiteral("-max_muxing_queue_size")
                      << (queueSize ? QString::number(*queueSize) : QStringLiteral("40000"));
        }

        const bool keepsCover = this->preset().supportsPictureStream() && single &&
                                files.first()->deletedVideoTracks().size() == 1;
        if (keepsCover)
            arguments << QStringLiteral("-c:v") << QStringLiteral("png");
        else
            arguments << QStringLiteral("-vn");

        QList<AudioSource> sources;
        if (single)
            sources = files.first()->enabledAudioSources();
        if (single) {
            int mapped = 0;
            QStringList streams;
            for (qsizetype index = 0; index < sources.size(); ++index) {
                if (copy) {
                    // Every mapped stream is copied, each by its output index,
                    // with its language and title.
                    if (sources[index].isTrack()) {
                        const int output = mapped++;
                        streams << QStringLiteral("-c:a:") + QString::number(output) << QStringLiteral("copy");
                        streams += streamMetadataArguments(audioContext(sources[index], output));
                    }
                } else {
                    streams += co_await audioArguments(audioContext(sources[index], int(index)));
                }
            }
            arguments += streams;
        } else if (copy) {
            arguments << QStringLiteral("-c:a:0") << QStringLiteral("copy");
        } else {
            arguments += co_await codecArguments(audioContext(std::nullopt, 0));
        }

        if (single) {
            bool anyMap = false;
            for (const AudioSource& source : sources) {
                if (source.isTrack()) {
                    arguments << QStringLiteral("-map")
                              << QStringLiteral("0:") + QString::number(source.audioTrack().trackNumber());
                    anyMap = true;
                } else {
                    HVLogStacktrace(QStringLiteral("Cannot add additional audio tracks to audio-only files."));
                }
            }
            if (keepsCover) {
                arguments << QStringLiteral("-map")
                          << QStringLiteral("0:") + QString::number(files.first()->deletedVideoTracks().first().trackNumber());
                anyMap = true;
            }
            // Without any map FFmpeg would choose streams itself, also those
            // the user switched off.
            if (!anyMap)
                throw AudioArguments::nothingToConvertError();
        }
        arguments << QStringLiteral("-map_metadata") << QStringLiteral("0");
        // A trimmed part keeps only its own chapters, else none.
        if (single && files.first()->timeRange())
            arguments += TrimmedChapters::mapArguments(!trimmedChapters.isEmpty(), 1);
        arguments += FFmpegText::technicalFieldsClearing();
        arguments << this->destinationURL().toLocalFile();
        co_return arguments;
    }

protected:
    // The language and title of the source's track, for output stream N.
    QStringList streamMetadataArguments(const AudioArgumentsContext& context) const
    {
        if (!context.currentSource)
            return {};
        const AudioTrack track = context.currentSource->audioTrack();
        const QString option = QStringLiteral("-metadata:s:a:") + QString::number(context.trackNumber);
        QStringList arguments;
        if (const std::optional<Language>& language = track.language())
            arguments << option << QStringLiteral("language=") + language->code3B();
        if (const std::optional<QString>& name = track.trackName(); name && !name->isEmpty())
            arguments += FFmpegText::streamTitleArguments(option, *name, this->destinationURL().toLocalFile());
        return arguments;
    }
};
