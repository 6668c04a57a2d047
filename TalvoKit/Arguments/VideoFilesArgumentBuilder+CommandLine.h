#pragma once

// Only VideoFilesArgumentBuilder.h includes this file, after the class
// template, so that the two never include each other.

#include "TalvoKit/Arguments/SubtitleArguments.h"
#include "TalvoKit/Arguments/VideoArgumentPieces.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

#include <QFileInfo>

#include <algorithm>

// The whole command line of VideoFilesArgumentBuilder.

template<typename File, typename PresetType>
QCoro::Task<QStringList> VideoFilesArgumentBuilder<File, PresetType>::buildArguments()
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
        m_hasTrimmedChaptersInput = false;
        if (const std::optional<TimeRange>& range = file->timeRange()) {
            const QStringList chapters =
                TrimmedChapters::inputArguments(file->chapters(), *range, TrimmedChapters::Clock::part);
            arguments += chapters;
            m_hasTrimmedChaptersInput = !chapters.isEmpty();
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
                arguments << QStringLiteral("-c:a:") + stream << QStringLiteral("copy")
                          << this->streamMetadataArguments(this->audioContext(sources[index], int(index)));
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
