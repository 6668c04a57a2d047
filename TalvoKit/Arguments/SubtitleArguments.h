#pragma once

#include "TalvoKit/Media/AudioTrack.h"
#include "TalvoKit/Media/SubtitleSource.h"
#include "TalvoKit/Media/SubtitleTrack.h"
#include "TalvoKit/Recognition/SubtitleFileCheck.h"
#include "TalvoKit/Values/Language.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The subtitle and disposition pieces of a video command line, computed from
// the tracks and side files alone.
namespace SubtitleArguments {

// FFmpeg's names of the dispositions ("default", "hearing_impaired", ...).
QStringList dispositionNames(const QSet<SubtitleTrack::Disposition>& dispositions);
QStringList dispositionNames(const QSet<AudioTrack::Disposition>& dispositions);
// The value of a "-disposition" option: "0" for none, else the names joined
// with "+".
QString dispositionValue(const QSet<SubtitleTrack::Disposition>& dispositions);
QString dispositionValue(const QSet<AudioTrack::Disposition>& dispositions);

// The language written for a stream: none for no language or the
// unspecified one; the bibliographic code, except that French ("fre") is
// written with its terminological code ("fra") into MOV outputs.
std::optional<QString> languageValue(const std::optional<Language>& language, bool isMOVContainer);

// The libass style entries of a burned-in file: "Fontsize=" when a size
// above 0 is set, "Alignment=2,MarginV=" for an offset above 0, "FontName="
// when a font is named.
QStringList burnInStyleEntries(std::optional<qint64> fontSize, qint64 verticalOffset,
                               const std::optional<QString>& fontName);

// The same sources, every file before every stream, each group in order.
QList<SubtitleSource> orderedSubtitleSources(const QList<SubtitleSource>& sources);

// The arguments of a subtitle file muxed as output subtitle stream N with
// the codec: title (the file's track name, else its file name without
// extension), handler and language, codec and disposition.
QStringList muxedFileArguments(const SubtitleSideFile& file, int streamIndex, const QString& codec,
                               bool isMOVContainer);
// The arguments of an input subtitle stream carried as output stream N
// with the codec: language, disposition, title and handler, codec.
QStringList trackArguments(const SubtitleTrack& track, int streamIndex, const QString& codec, bool isMOVContainer);

// A side subtitle file made ready for FFmpeg.
struct PreparedFile final
{
    // What FFmpeg reads: a new temporary copy in UTF-8 with the file's
    // extension and its cues in time (SubtitleCues), or the file itself
    // when it does not read in its encoding (FFmpeg then judges it); empty
    // when the file is left out.
    QUrl url;
    std::optional<SubtitleFileProblem> problem; // why it is left out
    QString detail;                             // the system's cause of a copy not written
    QStringList cuesLeftOut;                    // the timing of each cue left out

    bool isLeftOut() const { return url.isEmpty(); }
};

// The file read within its bounds (SubtitleFileCheck), decoded strictly in
// its encoding (an IANA name; UTF-8 is taken as it is) and copied.
PreparedFile prepare(const QUrl& url, const QString& encoding);

// Throws, with the message of a media file that refers to other files, when
// the side file reads (in its encoding) as a playlist or list of files that
// FFmpeg would follow. A file that cannot be read is left to its readers.
void refuseFileList(const SubtitleSideFile& file);

} // namespace SubtitleArguments
