/*
 * Cuts FFmpeg stream lines down to the parts the track parsers need, without keeping state.
 */
#include "TalvoKit/Media/TrackParsing.h"

#include "HVCore/Text/StringExtensions.h"

namespace TrackParsing {

QString humanReadableFormat(const QString& format, const QList<QPair<QString, QString>>& displayNames)
{
    const qsizetype space = format.indexOf(u' ');
    const QString word = space < 0 ? format : format.left(space);
    // The first matching entry in list order wins: with "wmv" shown as "WMV", "wmv3" becomes
    // "WMV3".
    for (const auto& [codec, display] : displayNames) {
        // A family ("pcm_") goes by its name alone, whatever its variant.
        if (word.startsWith(codec))
            return codec.endsWith(u'_') ? display : display + word.mid(codec.size());
    }
    return word;
}

QString rest(const QString& line)
{
    return HV::String::deletingPrefix(line, QStringLiteral("Stream #0:"));
}

} // namespace TrackParsing
