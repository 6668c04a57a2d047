/*
 * Builds the FFmpeg arguments for subtitle streams and dispositions, and gets side subtitle files
 * ready on disk. The argument builders work from their parameters alone and share the small
 * helpers for stream options, language and disposition values, so muxed files and carried tracks
 * are written alike. Only prepare and refuseFileList open files. prepare runs in stages: bounded
 * read, strict decoding, cue timing, then an atomic write of the copy. Both of them use the same
 * ICU decoder, which yields nothing rather than damaged text.
 */
#include "TalvoKit/Arguments/SubtitleArguments.h"

#include "TalvoKit/Arguments/ArgumentBuilder.h"
#include "TalvoKit/Arguments/SubtitleCues.h"
#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"

#include "HVCore/Logging/HVLog.h"

#include "HVCore/System/TemporaryDirectoryManager.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unicode/ucnv.h>

#include <memory>

namespace SubtitleArguments {

namespace {

// Walks the track type's own list instead of the set, because a QSet has no stable order; equal
// sets therefore give the same names in the same order.
template<typename Disposition, typename Track>
QStringList names(const QSet<Disposition>& dispositions)
{
    QStringList result;
    for (const Disposition disposition : Track::allDispositions()) {
        if (dispositions.contains(disposition))
            result.append(Track::rawValue(disposition));
    }
    return result;
}

// "default" and "hearing_impaired" become "default+hearing_impaired". The explicit "0" makes
// FFmpeg clear the flags, where leaving the option out could let them carry over from the input.
QString value(const QStringList& names)
{
    return names.isEmpty() ? QStringLiteral("0") : names.join(u'+');
}

// Gives the option name alone, so a "key=value" argument must follow it directly. The index counts
// output subtitle streams, not all streams.
QString stream(int streamIndex)
{
    return QStringLiteral("-metadata:s:s:") + QString::number(streamIndex);
}

bool isUTF8(const QString& encoding)
{
    const QString name = encoding.trimmed().toLower();
    return name == u"utf-8" || name == u"utf8";
}

// Strict decoding through ICU: an unmappable byte fails.
std::optional<QString> decode(const QByteArray& bytes, const QString& encoding)
{
    // One status runs through all the ICU calls; it has to start at zero, since ICU functions do
    // nothing once it holds a failure.
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name = encoding.toLatin1();
    std::unique_ptr<UConverter, void (*)(UConverter*)> converter(ucnv_open(name.constData(), &status), ucnv_close);
    if (U_FAILURE(status) || !converter)
        return std::nullopt;
    // By default ICU puts a substitute character in place of bad bytes and reports success. The
    // stop callback turns them into a failure, which prepare needs in order to notice a wrong
    // encoding.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    // Room for two UTF-16 units a byte plus 16: 10 bytes get 36 units. Should that ever be too
    // little, ICU reports an overflow, which counts as a failure below, so text is not cut
    // silently.
    std::u16string text(size_t(bytes.size()) * 2 + 16, u'\0');
    const int32_t length = ucnv_toUChars(converter.get(), text.data(), int32_t(text.size()), bytes.constData(),
                                         int32_t(bytes.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    // The buffer is longer than the text, so the length ICU returned must be passed on.
    return QString::fromUtf16(text.data(), length);
}

} // namespace

QStringList dispositionNames(const QSet<SubtitleTrack::Disposition>& dispositions)
{
    return names<SubtitleTrack::Disposition, SubtitleTrack>(dispositions);
}

QStringList dispositionNames(const QSet<AudioTrack::Disposition>& dispositions)
{
    return names<AudioTrack::Disposition, AudioTrack>(dispositions);
}

QString dispositionValue(const QSet<SubtitleTrack::Disposition>& dispositions)
{
    return value(dispositionNames(dispositions));
}

QString dispositionValue(const QSet<AudioTrack::Disposition>& dispositions)
{
    return value(dispositionNames(dispositions));
}

std::optional<QString> languageValue(const std::optional<Language>& language, bool isMOVContainer)
{
    if (!language || language->id() == Language::unspecified().id())
        return std::nullopt;
    if (isMOVContainer && language->code3B() == u"fre")
        return language->code3T();
    return language->code3B();
}

QStringList burnInStyleEntries(std::optional<qint64> fontSize, qint64 verticalOffset,
                               const std::optional<QString>& fontName)
{
    QStringList entries;
    if (fontSize && *fontSize > 0)
        entries.append(QStringLiteral("Fontsize=") + QString::number(*fontSize));
    // Alignment 2 is bottom centre, from where MarginV counts upwards. An offset of 0 or less
    // drops both entries, leaving the position to the style in force.
    if (verticalOffset > 0)
        entries.append(QStringLiteral("Alignment=2,MarginV=") + QString::number(verticalOffset));
    if (fontName)
        entries.append(QStringLiteral("FontName=") + *fontName);
    return entries;
}

QList<SubtitleSource> orderedSubtitleSources(const QList<SubtitleSource>& sources)
{
    // Two lists keep each group's order: track A, file B, track C, file D come out as B, D, A, C.
    QList<SubtitleSource> files;
    QList<SubtitleSource> tracks;
    for (const SubtitleSource& source : sources)
        (source.isFile() ? files : tracks).append(source);
    return files + tracks;
}

QStringList muxedFileArguments(const SubtitleSideFile& file, int streamIndex, const QString& codec,
                               bool isMOVContainer)
{
    // Only the last extension goes: "film.en.srt" gives "film.en". A track name that is set but
    // empty is still used.
    const QString title = file.trackName().value_or(QFileInfo(file.url().toLocalFile()).completeBaseName());
    QStringList arguments{stream(streamIndex), QStringLiteral("title=") + title};
    // The handler carries the language code when there is one and the title otherwise, so a muxed
    // file always gets a handler.
    if (const std::optional<QString> language = languageValue(file.language(), isMOVContainer))
        arguments << stream(streamIndex) << QStringLiteral("handler=") + *language << stream(streamIndex)
                  << QStringLiteral("language=") + *language;
    else
        arguments << stream(streamIndex) << QStringLiteral("handler=") + title;
    arguments << QStringLiteral("-c:s:") + QString::number(streamIndex) << codec
              << QStringLiteral("-disposition:s:") + QString::number(streamIndex)
              << dispositionValue(file.dispositions());
    return arguments;
}

QStringList trackArguments(const SubtitleTrack& track, int streamIndex, const QString& codec, bool isMOVContainer)
{
    QStringList arguments;
    if (const std::optional<QString> language = languageValue(track.language(), isMOVContainer))
        arguments << stream(streamIndex) << QStringLiteral("language=") + *language;
    arguments << QStringLiteral("-disposition:s:") + QString::number(streamIndex)
              << dispositionValue(track.dispositions());
    // An unnamed track gets neither title nor handler; unlike a muxed file, it has no file name to
    // fall back on.
    if (const std::optional<QString>& name = track.trackName())
        arguments << stream(streamIndex) << QStringLiteral("title=") + *name << stream(streamIndex)
                  << QStringLiteral("handler=") + *name;
    arguments << QStringLiteral("-c:s:") + QString::number(streamIndex) << codec;
    return arguments;
}

// Ends in one of three ways: a problem with an empty URL (left out), the original URL without a
// problem (not decodable), or the URL of a new copy, perhaps with a list of dropped cues.
PreparedFile prepare(const QUrl& url, const QString& encoding)
{
    PreparedFile prepared;
    const QString source = url.toLocalFile();
    const SubtitleFileCheck::Content content = SubtitleFileCheck::read(url);
    if (content.problem) {
        prepared.problem = content.problem;
        return prepared;
    }
    QByteArray utf8;
    // UTF-8 bytes skip the strict decoder, so a malformed sequence does not send the file down the
    // undecodable path.
    if (isUTF8(encoding)) {
        utf8 = content.bytes;
    } else if (const std::optional<QString> text = decode(content.bytes, encoding)) {
        utf8 = text->toUtf8();
    } else {
        HVLog([&] { return QStringLiteral("The subtitle file ") + source + QStringLiteral(" is not in ") + encoding + u'.'; });
        prepared.url = url;
        return prepared;
    }
    // The extension picks the cue format, so it must come from the source file.
    const SubtitleCues::InTime timed = SubtitleCues::inTime(QString::fromUtf8(utf8), QFileInfo(source).suffix());
    // The bytes are replaced only when the timing changed. Otherwise the copy keeps them exactly,
    // including sequences that fromUtf8 would have turned into replacement characters.
    if (timed.changed)
        utf8 = timed.text.toUtf8();
    prepared.cuesLeftOut = timed.leftOut;

    const QUrl copyURL = TemporaryDirectoryManager::temporaryFileURL(QFileInfo(source).suffix());
    QSaveFile output(copyURL.toLocalFile());
    // QSaveFile puts the file under its final name only in commit, so a failed open or a short
    // write leaves no partial copy there.
    if (!output.open(QIODevice::WriteOnly) || output.write(utf8) != utf8.size() || !output.commit()) {
        HVLog([&] {
            return QStringLiteral("Failed to copy the subtitle file ") + source + QStringLiteral(" to ")
                   + copyURL.toLocalFile() + QStringLiteral(": ") + output.errorString();
        });
        prepared.problem = SubtitleFileProblem::notWritten;
        prepared.detail = output.errorString();
        // The whole file is now left out, so a list of single cues would contradict the problem
        // reported.
        prepared.cuesLeftOut.clear();
        return prepared;
    }
    prepared.url = copyURL;
    return prepared;
}

// Returns normally for a file that may be used; the exception is the only sign of refusal.
void refuseFileList(const SubtitleSideFile& file)
{
    QFile input(file.url().toLocalFile());
    // Checking for a regular file first avoids opening a directory or a pipe, where a read could
    // block.
    if (!QFileInfo(input).isFile() || !input.open(QIODevice::ReadOnly))
        return;
    const QByteArray head = input.read(1024);
    // A head cut inside a character does not decode: its bytes are read as
    // they are (a list's keywords are plain ASCII).
    const std::optional<QString> text = decode(head, file.encoding());
    // Decoding first lets a list in UTF-16, say, show its keywords as the plain bytes the check
    // compares.
    if (!MediaFileFactory::startsAsFileList(text ? text->toUtf8() : head))
        return;
    HVLog([&] {
        return QStringLiteral("Refusing the subtitle file ") + file.url().toString()
               + QStringLiteral(", which is a playlist and would bring other files into its conversion.");
    });
    throw ArgumentBuilderError::custom(
        MediaFile::ProcessingError(MediaFile::ProcessingErrorType::refersToOtherFiles, file.url()).localizedDescription());
}

} // namespace SubtitleArguments
