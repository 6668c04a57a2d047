/*
 * Reads the source files, the preset and the group's customizations into one
 * VideoCommandLineInputs value and lets VideoCommandLine turn it into tokens. Preset values and
 * file facts come first; a stitching by stream copy needs no more than these and the concat
 * demuxer's arguments. Otherwise a single file has its inputs, subtitles, track and crop read,
 * while several files share one set of stitching inputs. The output streams must come last,
 * because whether the video can be copied depends on the filters that the earlier steps bring.
 */
#pragma once

// Only VideoFilesArgumentBuilder.h includes this file, after the class
// template, so that the two never include each other.

#include "TalvoKit/Arguments/SubtitleArguments.h"
#include "TalvoKit/Arguments/VideoArgumentPieces.h"
#include "TalvoKit/Arguments/VideoCommandLine.h"
#include "TalvoKit/Values/CropError.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

#include <QFileInfo>

#include <algorithm>

// The whole command line of VideoFilesArgumentBuilder: what it is made of
// is read first, then VideoCommandLine makes it.

template<typename File, typename PresetType>
QCoro::Task<QStringList> VideoFilesArgumentBuilder<File, PresetType>::buildArguments()
{
    const VideoCommandLineInputs inputs = co_await commandLineInputs();
    co_return VideoCommandLine::arguments(inputs);
}

template<typename File, typename PresetType>
QCoro::Task<VideoCommandLineInputs> VideoFilesArgumentBuilder<File, PresetType>::commandLineInputs()
{
    const auto& files = this->files();
    // Tested here although VideoCommandLine::arguments() tests it too, since the steps below take
    // the first, the smallest and the widest file of the list.
    if (files.isEmpty())
        throw AudioArguments::noFileError();
    VideoCommandLineInputs inputs = presetInputs();
    for (const auto& file : files) {
        const VideoTrack& track = file->selectedVideoTrack();
        // The values are matched to the fields of File by position, so a swap of the two flags at
        // the end would compile unnoticed. The path is the one sourcePath() gives, while the
        // reference-movie test reads the file at the original URL.
        inputs.files.append({this->sourcePath(*file), file->url().fileName(), track.resolution(),
                             track.framesPerSecond(), file->crop().has_value(),
                             VideoArgumentPieces::isQuickTimeReferenceMovie(file->url().toLocalFile())});
    }
    inputs.stitchesByStreamCopy = canStitchByStreamCopy();
    // The codec, frame size and audio fields stay empty here; VideoCommandLine::arguments()
    // returns before it would use them.
    if (inputs.stitchesByStreamCopy) {
        inputs.concatDemuxerArguments = this->concatDemuxerArguments();
        co_return inputs;
    }
    if (files.size() == 1) {
        readSingleFileInputs(inputs);
        co_await readSubtitles(inputs);
        const File& file = *files.first();
        // Must be set before readOutputStreams(), whose call of videoFilters() dereferences the
        // track. For several files it stays empty.
        inputs.videoTrack = file.selectedVideoTrack();
        inputs.crop = file.crop();
        if (inputs.crop) {
            inputs.croppedOutputSize = outputResolution(file, false);
            // A crop that leaves no frame is refused, not passed over: only
            // a copied video (which the user was asked about) keeps none.
            const bool leavesNothing = !inputs.croppedOutputSize || inputs.croppedOutputSize->isEmpty();
            // The crop filter is silently left out for a missing or empty size, so without this
            // error the whole uncropped frame would be encoded.
            if (leavesNothing && !inputs.copiesVideoQuality)
                throw ArgumentBuilderError(CropError(CropError::Reason::emptyArea).errorDescription());
        }
    } else {
        inputs.stitchingInputs = stitchingInputs();
    }
    co_await readOutputStreams(inputs);
    co_return inputs;
}

// Takes the values that need no source file and no waiting, so that the steps after it can rely on
// them.
template<typename File, typename PresetType>
VideoCommandLineInputs VideoFilesArgumentBuilder<File, PresetType>::presetInputs() const
{
    VideoCommandLineInputs inputs;
    inputs.lowPowerMode = AudioArguments::lowPowerMode();
    inputs.container = container();
    inputs.presetName = this->preset().name();
    inputs.copyMetadata = this->preset().copyMetadata();
    inputs.allowQuickTimeMetadata = this->preset().allowQuickTimeMetadata();
    inputs.copiesVideoQuality = videoFormat().quality() == Format::Quality::copy;
    // The quality of format() stands for the audio and that of videoFormat() for the video, so one
    // can be copied while the other is encoded.
    inputs.copiesAudioQuality = this->format().quality() == Format::Quality::copy;
    inputs.interlacement = videoFormat().interlacement();
    inputs.requiredResolutionMultiple = videoFormat().requiredResolutionMultiple();
    const GroupCustomizations& customizations = this->customizations();
    inputs.isStitching = customizations.isStitching;
    inputs.maximumMuxingQueueSize = customizations.maximumMuxingQueueSize;
    inputs.videoSpeedFilter = customizations.videoSpeedFilter();
    inputs.transformArguments = customizations.transform.ffmpegArguments();
    inputs.groupScaling = customizations.scaling;
    // The group's scaling wins over the format's. Both fields are needed: the letter box goes by
    // the scaling in effect, the fit of stitched files by the group's alone.
    inputs.scaling = customizations.scaling ? customizations.scaling : videoFormat().scaling();
    inputs.destinationPath = this->destinationURL().toLocalFile();
    return inputs;
}

// The inputs of a single file: side audio and subtitle files, the chapter
// file of a trimmed part, the stream maps.
template<typename File, typename PresetType>
void VideoFilesArgumentBuilder<File, PresetType>::readSingleFileInputs(VideoCommandLineInputs& inputs)
{
    const File& file = *this->files().first();
    // No start and a start of 0 both give false; a start of 12.5 gives true and so
    // "-start_at_zero".
    inputs.startsLater = file.start() && *file.start() > 0;
    if (const std::optional<TimeRange>& range = file.timeRange())
        inputs.timeRangeArguments = range->formatted().arguments();
    inputs.inputArguments = inputArguments(file);
    inputs.requiresExperimentalCompliance = requiresExperimentalCompliance();
    // Goes through audioSources(), while the output streams are made from enabledAudioSources().
    // Which files are added here decides the input numbers of everything after them.
    for (const AudioSource& source : file.audioSources()) {
        if (source.isFile())
            inputs.audioInputPaths << source.sourceFile()->url().toLocalFile();
    }
    if (muxesSubtitleFiles()) {
        for (const SubtitleSource& source : file.subtitles()) {
            if (!source.isFile())
                continue;
            const auto& subtitleFile = source.sourceFile();
            SubtitleArguments::refuseFileList(*subtitleFile);
            // A file left out is no input; the conversion says why.
            const SubtitleArguments::PreparedFile& prepared = preparedSubtitleFile(*subtitleFile);
            // readSubtitles() leaves out files by the same test, so a file's input and its stream
            // arguments are present or missing together.
            if (prepared.isLeftOut())
                continue;
            const QString path = prepared.url.toLocalFile();
            // The path is that of the prepared file, but the delay is still taken from the source
            // file.
            inputs.subtitleInputs.append({path, subtitleFile->delay()});
        }
    }
    // The member outlives this call, so it is cleared first; a file without a time range would
    // otherwise keep the answer of an earlier build.
    m_hasTrimmedChaptersInput = false;
    if (const std::optional<TimeRange>& range = file.timeRange()) {
        inputs.chapterInputArguments =
            TrimmedChapters::inputArguments(file.chapters(), *range, TrimmedChapters::Clock::part);
        // A time range alone is not enough: the flag stays false when the trimmed part yields no
        // chapter arguments.
        m_hasTrimmedChaptersInput = !inputs.chapterInputArguments.isEmpty();
    }
    inputs.streamMapArguments = streamMapArguments();
}

// The subtitles of a single file's output: muxed streams, one burned-in
// subtitle, or none.
template<typename File, typename PresetType>
QCoro::Task<void> VideoFilesArgumentBuilder<File, PresetType>::readSubtitles(VideoCommandLineInputs& inputs)
{
    using Subtitle = VideoCommandLineInputs::Subtitle;
    // The list is filled in place, because each new entry asks it for the next stream index and
    // for an earlier burned-in subtitle.
    QList<Subtitle>& subtitles = inputs.subtitles;
    // A burned-in result gets the kind stream as well, so it takes an index too; only isBurnedIn
    // tells it from a muxed one.
    const auto take = [&](const SubtitleFileResult& result) {
        subtitles.append({Subtitle::Kind::stream, result.arguments, result.isStream, result.isBurnedIn});
    };
    // With burning on, tracks of these formats are extracted and read as text files; a track of
    // any other format is laid over the video as a picture.
    static const QStringList textFormats{QStringLiteral("ass"), QStringLiteral("eia_608"), QStringLiteral("mov_text"),
                                         QStringLiteral("srt"), QStringLiteral("subrip")};
    for (const SubtitleSource& source :
         SubtitleArguments::orderedSubtitleSources(this->files().first()->enabledSubtitles())) {
        if (source.isFile()) {
            // When subtitle files are muxed, readSingleFileInputs() has run this check already.
            if (!muxesSubtitleFiles())
                SubtitleArguments::refuseFileList(*source.sourceFile());
            // Left out, as the conversion says.
            if (const SubtitleArguments::PreparedFile& prepared = preparedSubtitleFile(*source.sourceFile());
                prepared.isLeftOut()) {
                HVLog([&] {
                    return QStringLiteral("Failed to read subtitles file at URL ") + source.debugDescription()
                           + QStringLiteral(": it ") + SubtitleFileCheck::reason(*prepared.problem, prepared.detail)
                           + u'.';
                });
                // Adds no entry, so the other subtitles stay and the next one gets the index this
                // file would have had.
                continue;
            }
            const std::pair<std::optional<SubtitleFileResult>, QString> read =
                co_await readSubtitleFile(source.sourceFile(), VideoCommandLine::nextSubtitleStreamIndex(subtitles));
            if (read.first) {
                take(*read.first);
            } else {
                HVLog([&] {
                    return QStringLiteral("Failed to read subtitles file at URL ") + source.debugDescription() +
                           QStringLiteral(": ") + read.second + u'.';
                });
                // Recorded instead of skipped, unlike a left-out file: subtitleStreams() answers
                // this entry by replacing the arguments gathered so far with "-sn".
                subtitles.append({Subtitle::Kind::unreadFile, {}, false, false});
            }
            continue;
        }
        const SubtitleTrack track = source.sourceTrack()->track();
        // Without burning, a track that canMuxSubtitleTrack() turns down is dropped without an
        // entry or a log line.
        if (!this->preset().burnSubtitlesIntoVideo()) {
            if (canMuxSubtitleTrack(track))
                subtitles.append({Subtitle::Kind::stream,
                                  subtitleTrackArguments(track, VideoCommandLine::nextSubtitleStreamIndex(subtitles)),
                                  false, false});
            continue;
        }
        // Only one subtitle is burned in. With two text tracks the second is passed over once the
        // first has been taken as burned in; if reading the first failed, no entry was added and
        // the second gets its turn.
        if (VideoCommandLine::burnsInSubtitle(subtitles))
            continue;
        if (!textFormats.contains(track.format().rawValue)) {
            // The entry carries no arguments, as subtitleStreams() writes the overlay graph
            // itself.
            subtitles.append({Subtitle::Kind::pictureOverlay, {}, false, false});
            continue;
        }
        const QUrl destination = TemporaryDirectoryManager::temporaryFileURL(track.format().pathExtension());
        const std::shared_ptr<SubtitleSideFile> extracted =
            co_await extractTextualSubtitlesTrack(destination, track.trackNumber());
        // Without an extracted file the loop just goes on to the next track.
        if (!extracted)
            continue;
        const std::pair<std::optional<SubtitleFileResult>, QString> read =
            co_await readSubtitleFile(extracted, VideoCommandLine::nextSubtitleStreamIndex(subtitles));
        // A track that fails here is only logged. No unreadFile entry is added, so the other
        // subtitles are kept.
        if (read.first)
            take(*read.first);
        else
            HVLog([&] {
                return QStringLiteral("Failed to export textual subtitles track ") + source.debugDescription() +
                       QStringLiteral(": ") + read.second + u'.';
            });
    }
}

// subtitleFileArguments(), or its failure's description.
template<typename File, typename PresetType>
auto VideoFilesArgumentBuilder<File, PresetType>::readSubtitleFile(std::shared_ptr<SubtitleSideFile> file,
                                                                   int streamIndex)
    -> QCoro::Task<std::pair<std::optional<SubtitleFileResult>, QString>>
{
    // On success the first half is filled; on an HVError it stays empty and the second half holds
    // the text to log. Exceptions of other types go on to the caller. The file is passed by value,
    // so the coroutine owns a share of it while it is suspended.
    std::pair<std::optional<SubtitleFileResult>, QString> read;
    try {
        read.first = co_await subtitleFileArguments(std::move(file), streamIndex);
    } catch (const HVError& error) {
        read.second = error.errorDescription();
    }
    co_return read;
}

// The output streams: whether the video is copied, its frame size and
// codec, the audio streams.
template<typename File, typename PresetType>
QCoro::Task<void> VideoFilesArgumentBuilder<File, PresetType>::readOutputStreams(VideoCommandLineInputs& inputs)
{
    const auto& files = this->files();
    // The size test must come first, since videoFilters() reads the video track that only a single
    // file has set. It also needs the subtitles and the crop to be read by now.
    const bool hasVideoFilters = files.size() == 1 && VideoCommandLine::videoFilters(inputs).any;
    inputs.copiesVideo = canCopyVideoStream(hasVideoFilters);
    // The position is found in files() but used on inputs.files, so both lists must keep the same
    // order and length.
    inputs.smallestFileIndex = std::distance(files.begin(), std::find(files.begin(), files.end(), smallestFile()));
    if (!inputs.copiesVideo)
        inputs.smallestFrameSize = frameSizeArguments(*smallestFile(), !hasVideoFilters);
    // Read even when the video is copied, because VideoCommandLine::frameSizeArguments() looks at
    // the fit to the widest file before it looks at copiesVideo.
    if (files.size() > 1)
        inputs.widestFrameSize = frameSizeArguments(*widestFile(), !hasVideoFilters);
    // A frame too small for the encoder, or several files to be copied,
    // fail before the encoders are looked for.
    VideoCommandLine::frameSizeArguments(inputs);
    // Both results are dropped and only the errors count; inputs.videoCodecArguments is still
    // empty at this point. The calls need copiesVideo and smallestFileIndex, so they cannot move
    // further up.
    VideoCommandLine::videoCodecArguments(inputs);
    if (inputs.copiesVideo) {
        inputs.copiedVideoTag =
            videoFormat().codecTag(container(), files.first()->selectedVideoTrack(), QStringLiteral("copy"));
    } else {
        // The context gets the tracks of all files, not just the first, since one encoder setting
        // has to serve the joined video.
        QList<VideoTrack> tracks;
        for (const auto& file : files)
            tracks.append(file->selectedVideoTrack());
        inputs.videoCodecArguments = co_await videoCodecArguments(videoContext(tracks));
    }
    if (files.size() != 1) {
        // One file without sound drops the audio of the whole output, as FFmpeg's concat filter
        // needs the same streams from every input. The typeid comparison matches NoAudioFormat
        // itself and no class derived from it.
        inputs.dropsStitchedAudio =
            std::any_of(files.begin(), files.end(), [](const auto& file) { return !file->hasAudioTrack(); }) ||
            typeid(this->format()) == typeid(NoAudioFormat);
        // The joined audio has no single source, hence the empty source and stream index 0.
        if (!inputs.dropsStitchedAudio)
            inputs.stitchedAudioArguments = co_await this->codecArguments(this->audioContext(std::nullopt, 0));
        co_return;
    }
    const QList<AudioSource> sources = files.first()->enabledAudioSources();
    // The index becomes the output stream number in "-c:a:N" and "-disposition:a:N", so it counts
    // enabled sources only and the order of appending must be kept.
    for (qsizetype index = 0; index < sources.size(); ++index) {
        const AudioArgumentsContext context = this->audioContext(sources[index], int(index));
        QStringList arguments;
        // Metadata is enough for a copied stream, because VideoCommandLine::audioArguments() puts
        // "-c:a:N copy" before it.
        if (inputs.copiesAudioQuality)
            arguments = this->streamMetadataArguments(context);
        else
            arguments = co_await this->audioArguments(context);
        inputs.audioStreams.append(
            {std::move(arguments), SubtitleArguments::dispositionValue(sources[index].audioTrack().dispositions())});
    }
}
