/*
 * Writes numbers and escapes text for the different parsers FFmpeg uses: filter options, filter
 * graphs, concat lists, metadata files and numbered patterns. Their rules differ, so one escape
 * cannot stand in for another. Text inside a filter passes two parsers and needs both steps,
 * option escaping first and graph quoting second, because FFmpeg undoes the outer quoting first.
 */
#include "TalvoKit/Arguments/FFmpegText.h"

#include <QFileInfo>

#include <QLocale>

#include <cmath>

namespace FFmpegText {

QString number(double value, const char* format)
{
    // QString::asprintf formats numbers as the "C" locale does, whatever
    // the process's locale is.
    return QString::asprintf(format, value);
}

QString shortestNumber(double value)
{
    QString text = QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
    // 25 comes out as "25" and becomes "25.0". Text with an exponent is left alone, as are
    // infinity and NaN, where a suffix would make no number.
    if (std::isfinite(value) && !text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

QString escapedOptionValue(const QString& value)
{
    QString escaped;
    escaped.reserve(value.size() + 8);
    for (const QChar character : value) {
        if (character == u'\\' || character == u'\'' || character == u':')
            escaped += u'\\';
        escaped += character;
    }
    return escaped;
}

QString quotedForFilterGraph(const QString& text)
{
    QString quoted = text;
    // A quote cannot be escaped inside single quotes, so the text closes them, adds an escaped
    // quote and opens them again: it's becomes 'it'\''s'.
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

QString subtitlesFilter(const QString& path, const QStringList& styleEntries)
{
    // The path C:/a'b.srt is first escaped to C\:/a\'b.srt and then quoted as 'C\:/a\'\''b.srt'.
    QString filter = QStringLiteral("subtitles=") + quotedForFilterGraph(escapedOptionValue(path));
    // The commas between the entries need no escape, since the quotes keep the graph parser from
    // ending the filter there.
    if (!styleEntries.isEmpty())
        filter += QStringLiteral(":force_style=") + quotedForFilterGraph(escapedOptionValue(styleEntries.join(u',')));
    return filter;
}

QString concatListLine(const QString& path)
{
    QString escaped = path;
    escaped.replace(u'\'', QStringLiteral("'\\''"));
    return QStringLiteral("file '") + escaped + u'\'';
}

QString escapedMetadataValue(const QString& value)
{
    QString escaped;
    escaped.reserve(value.size() + 8);
    for (const QChar character : value) {
        if (character == u'=' || character == u';' || character == u'#' || character == u'\\' || character == u'\n' ||
            character == u'\r')
            escaped += u'\\';
        escaped += character;
    }
    return escaped;
}

QStringList technicalFieldsClearing()
{
    QStringList arguments;
    // An empty value, as in "major_brand=", makes FFmpeg delete the tag.
    for (const char* field : {"major_brand", "minor_version", "compatible_brands"})
        arguments << QStringLiteral("-metadata") << QString::fromLatin1(field) + u'=';
    return arguments;
}

QString escapedPatternPath(const QString& path)
{
    QString escaped = path;
    return escaped.replace(u'%', QStringLiteral("%%"));
}

QStringList streamTitleArguments(const QString& option, const QString& title, const QString& outputPath)
{
    QStringList arguments{option, QStringLiteral("title=") + title};
    static const QStringList quickTime{QStringLiteral("mp4"), QStringLiteral("m4a"), QStringLiteral("m4b"),
                                       QStringLiteral("m4v"), QStringLiteral("mov"), QStringLiteral("3gp")};
    // The suffix is lowered first, so "Film.MP4" matches too.
    if (quickTime.contains(QFileInfo(outputPath).suffix().toLower()))
        arguments << option << QStringLiteral("handler_name=") + title;
    return arguments;
}

} // namespace FFmpegText
