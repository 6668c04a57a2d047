/*
 * Decides how subtitles reach the output: a side file becomes a stream of its own or is burned
 * into the picture, and an input track is copied, converted or dropped. Side files go through
 * preparedSubtitleFile(), whose results stay in m_preparedSubtitleFiles. leftOutSubtitleFile() and
 * subtitleFileLosses() read that same hash, so they know nothing of a file until it has been
 * prepared. The coroutines take their file or URL by value, because a reference could dangle while
 * FFmpeg runs.
 */
#pragma once

// Only VideoFilesArgumentBuilder.h includes this file, after the class
// template, so that the two never include each other.

#include "TalvoKit/Arguments/SubtitleArguments.h"

#include "HVCore/Logging/HVLog.h"

#include <QFileInfo>

// The subtitle members of VideoFilesArgumentBuilder.

template<typename File, typename PresetType>
auto VideoFilesArgumentBuilder<File, PresetType>::subtitleFileArguments(std::shared_ptr<SubtitleSideFile> file,
                                                                      int streamIndex)
    -> QCoro::Task<SubtitleFileResult>
{
    // This reference points into a hash that a later insert may rearrange, so it is read before
    // the first co_await, and the URL is copied for use after it.
    const SubtitleArguments::PreparedFile& prepared = preparedSubtitleFile(*file);
    if (prepared.isLeftOut())
        throw ArgumentBuilderError::custom(SubtitleFileCheck::reason(*prepared.problem, prepared.detail));
    const QUrl utf8 = prepared.url;
    // The codec can be dereferenced here because muxesSubtitleFiles() is true only when the
    // container has one.
    if (muxesSubtitleFiles()) {
        co_return SubtitleFileResult{
            SubtitleArguments::muxedFileArguments(*file, streamIndex,
                                                  *VideoArguments::containerSubtitleCodec(container()), isMOV()),
            true, false};
    }
    // An unset font size stays unset in the style entries instead of becoming a number.
    const auto& options = this->preset().burnedSubtitleOptions();
    const QStringList style = SubtitleArguments::burnInStyleEntries(
        options.fontSize ? std::optional<qint64>(*options.fontSize) : std::nullopt, options.verticalOffset,
        file->burnInFontName(options.fontName));
    QString path = utf8.toLocalFile();
    // The burn-in filter gets just a path and a style, so a delay has to be written into the
    // file's own timestamps first. The shifted copy goes beside the prepared file and keeps its
    // suffix, from which FFmpeg picks the output format: "a.en.srt" becomes "a.en_offset.srt".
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

// streamMapArguments() maps an enabled track on this answer, so a change here changes which
// streams the output gets.
template<typename File, typename PresetType>
bool VideoFilesArgumentBuilder<File, PresetType>::canMuxSubtitleTrack(const SubtitleTrack& track)
{
    if (!this->preset().supportsSubtitleMuxing() || !this->preset().copySubtitles())
        return false;
    if (Format::supportsSubtitleTrack(container(), track))
        return true;
    const std::optional<QString> codec = VideoArguments::containerSubtitleCodec(container());
    if (!codec)
        return false;
    // Text can be converted to the container's codec, while a bitmap track passes only if it
    // already has that codec. With "mov_text", a "subrip" track passes and a "dvd_subtitle" track
    // does not.
    return track.format().rawValue == *codec || !track.format().isBitmap();
}

template<typename File, typename PresetType>
const SubtitleArguments::PreparedFile&
VideoFilesArgumentBuilder<File, PresetType>::preparedSubtitleFile(const SubtitleSideFile& file)
{
    // The key is the object's address, not its URL: callers must pass the same living object to
    // hit the entry, and two objects for one path are prepared separately.
    auto found = m_preparedSubtitleFiles.find(&file);
    if (found == m_preparedSubtitleFiles.end())
        found = m_preparedSubtitleFiles.insert(&file, SubtitleArguments::prepare(file.url(), file.encoding()));
    return *found;
}

template<typename File, typename PresetType>
QList<SubtitleFileLoss> VideoFilesArgumentBuilder<File, PresetType>::subtitleFileLosses() const
{
    // Gives one entry per affected subtitle source, in file order, so it is complete only once the
    // build has prepared its files.
    QList<SubtitleFileLoss> losses;
    for (const auto& video : this->files()) {
        for (const SubtitleSource& source : video->subtitles()) {
            if (!source.isFile())
                continue;
            const auto found = m_preparedSubtitleFiles.constFind(source.sourceFile().get());
            if (found == m_preparedSubtitleFiles.constEnd() || (!found->isLeftOut() && found->cuesLeftOut.isEmpty()))
                continue;
            // A set problem means the whole file was left out; without one, the file was used
            // except for the cues listed.
            losses.append({source.sourceFile()->url(), found->isLeftOut() ? found->problem : std::nullopt,
                           found->detail, found->cuesLeftOut});
        }
    }
    return losses;
}

// Callers must test the result for null, which stands for both a nonzero exit status and a thrown
// HVError. Other exceptions pass through.
template<typename File, typename PresetType>
QCoro::Task<std::shared_ptr<SubtitleSideFile>>
VideoFilesArgumentBuilder<File, PresetType>::extractTextualSubtitlesTrack(QUrl destination, int trackNumber)
{
    QString description;
    try {
        // "-y" overwrites an existing destination, as nobody can answer FFmpeg's prompt. The track
        // number counts all streams of the input, so 3 gives "0:3", not the third subtitle. The
        // stream is copied, so the destination's format must accept its codec.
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

// An empty list means the track has no usable codec in this container.
template<typename File, typename PresetType>
QStringList VideoFilesArgumentBuilder<File, PresetType>::subtitleTrackArguments(const SubtitleTrack& track,
                                                                               int streamIndex)
{
    const std::optional<QString> codec = subtitleFormat(track);
    if (!codec)
        return {};
    return SubtitleArguments::trackArguments(track, streamIndex, *codec, isMOV());
}

template<typename File, typename PresetType>
std::optional<QString> VideoFilesArgumentBuilder<File, PresetType>::subtitleFormat(const SubtitleTrack& track)
{
    if (container() == Format::Container::none || !this->preset().supportsSubtitleMuxing())
        return std::nullopt;
    // Copying is tried before conversion, so a track the container accepts is never re-encoded.
    if (Format::supportsSubtitleTrack(container(), track))
        return QStringLiteral("copy");
    const std::optional<QString> codec = VideoArguments::containerSubtitleCodec(container());
    if (!codec)
        return std::nullopt;
    // FFmpeg cannot turn pictures into text, so this pairing is logged and skipped rather than
    // failing the whole command.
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
