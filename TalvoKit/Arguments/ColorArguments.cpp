/*
 * Turns a probe's text about a video's pixel format and colours into FFmpeg's output colour
 * options. fromDescription() parses the text and keeps what it recognises, while
 * defaultWithFullRange() and forcedSDR() return fixed sets. hasAlpha() and forcesSDR() only
 * classify a pixel format text and leave the choice between the sets to their callers. Nothing is
 * stored between calls.
 */
#include "TalvoKit/Arguments/ColorArguments.h"

#include <QRegularExpression>

namespace ColorArguments {

namespace {

const QStringList bt709Set{QStringLiteral("-color_primaries"), QStringLiteral("bt709"), QStringLiteral("-color_trc"),
                           QStringLiteral("bt709"), QStringLiteral("-colorspace"), QStringLiteral("bt709")};

QStringList bt2020Set(const QString& transfer)
{
    return {QStringLiteral("-color_primaries"), QStringLiteral("bt2020"), QStringLiteral("-color_trc"), transfer,
            QStringLiteral("-colorspace"), QStringLiteral("bt2020nc")};
}

} // namespace

// Leaves primaries, transfer and matrix untagged, unlike forcedSDR(), which marks all three as
// bt709.
QStringList defaultWithFullRange()
{
    return {QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-color_range"), QStringLiteral("pc")};
}

QStringList forcedSDR()
{
    return {QStringLiteral("-pix_fmt"),         QStringLiteral("yuv420p"),   QStringLiteral("-color_range"),
            QStringLiteral("pc"),               QStringLiteral("-color_primaries"), QStringLiteral("bt709"),
            QStringLiteral("-colorspace"),      QStringLiteral("bt709"),     QStringLiteral("-color_trc"),
            QStringLiteral("bt709")};
}

// Looks only at the start of the text and is case-sensitive: "yuva420p" has alpha, "yuv420p" does
// not.
bool hasAlpha(const QString& colorspace)
{
    for (const char* prefix : {"argb", "bgra", "rgba", "yuva"}) {
        if (colorspace.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

// Finds a marker anywhere in the text, in any case. "yuv420p10le" is true through "p10" and
// "yuv422p" through "422", while "yuv420p" and a missing value are false.
bool forcesSDR(const std::optional<QString>& colorspace)
{
    if (!colorspace)
        return false;
    for (const char* marker : {"411", "422", "444", "p10", "bgra", "rgba", "argb"}) {
        if (colorspace->contains(QLatin1String(marker), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// For example, "yuv420p10le(tv, bt2020nc/bt2020/arib-std-b67, progressive)" gives pixel format
// yuv420p10le, range tv, and the bt2020 set with transfer arib-std-b67.
QStringList fromDescription(const QString& colorspace)
{
    // The parenthesised description holds the range, then optionally the
    // colour space (with "/primaries/transfer"), then further items such as
    // "progressive" that the probe writes as a third entry.
    static const QRegularExpression pixelFormatPattern(QStringLiteral("^(?P<pix>\\w+)\\("));
    // Requires a second item after the range. "yuv420p(tv)" therefore yields no range option; its
    // single word is read as a colour space below, matches none, and only the pixel format is
    // returned.
    static const QRegularExpression rangePattern(
        QStringLiteral("\\w+\\((?P<r>\\w+),\\s*[\\w-]+(/[\\w-]+)*(,\\s*[\\w-]+)*\\)"));
    static const QRegularExpression spacePattern(
        QStringLiteral("\\w+\\(\\w+,\\s*(?P<r>\\w+)(?P<rest>(/[\\w-]+)*)(,\\s*[\\w-]+)*\\)"));
    static const QRegularExpression singlePattern(QStringLiteral("\\w+\\((?P<r>\\w+)\\)"));

    QStringList arguments;
    if (colorspace.contains(QLatin1String("p10"))) {
        // The name is captured only when a parenthesis follows it directly at the start of the
        // text; otherwise the 10-bit default is used.
        const QRegularExpressionMatch match = pixelFormatPattern.match(colorspace);
        arguments << QStringLiteral("-pix_fmt")
                  << (match.hasMatch() ? match.captured(u"pix") : QStringLiteral("yuv420p10le"));
    } else {
        // Every description without "p10" ends up as 8-bit 4:2:0, so "yuv444p" is reduced as well.
        arguments << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
    }

    if (const QRegularExpressionMatch range = rangePattern.match(colorspace); range.hasMatch()) {
        const QString value = range.captured(u"r");
        if (value == u"tv")
            arguments << QStringLiteral("-color_range") << QStringLiteral("tv");
        else if (value == u"full" || value == u"pc" || value == u"jpeg")
            arguments << QStringLiteral("-color_range") << value;
    }

    QString space;
    QStringList details; // primaries and transfer after the colour space
    if (const QRegularExpressionMatch match = spacePattern.match(colorspace); match.hasMatch()) {
        space = match.captured(u"r");
        // The captured rest begins with a slash, as in "/bt2020/smpte2084". Skipping empty parts
        // keeps the primaries at index 0 and the transfer at index 1, which the lookup below
        // relies on.
        details = match.captured(u"rest").split(u'/', Qt::SkipEmptyParts);
    } else if (const QRegularExpressionMatch single = singlePattern.match(colorspace); single.hasMatch()) {
        space = single.captured(u"r");
    } else {
        return arguments;
    }
    // Other colour spaces add no tags; the pixel format and any range found so far are still
    // returned.
    if (space == u"bt709") {
        arguments << bt709Set;
    } else if (space == u"bt2020" || space == u"bt2020nc") {
        // A transfer the probe names (PQ "smpte2084" or HLG "arib-std-b67")
        // is kept; without one the output is tagged PQ.
        const QString transfer = details.size() >= 2 ? details[1] : QStringLiteral("smpte2084");
        // Only the transfer comes from the description. The primaries and the matrix are fixed by
        // the set, so "bt2020" and "bt2020nc" both give the matrix bt2020nc.
        arguments << bt2020Set(transfer);
    }
    return arguments;
}

} // namespace ColorArguments
