/*
 * Reads FFmpeg's description of an input line by line and gathers format names, duration, start,
 * chapters, rotation and streams. Chapters and rotation are looked for on every line the loop
 * visits, streams just after the "Duration: " line, so the filter is called with the duration
 * already set. The filter decides which streams enter the result. Taking a stream's name can move
 * the loop's index past its metadata block.
 */
#include "TalvoKit/Recognition/ProbeOutputParser.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/Text/StringProtocol+Numbers.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace ProbeOutputParser {

namespace {

// QChar::isSpace holds for these characters too, so the trimming below needs this test to stop at
// them.
bool isLineBreak(QChar character)
{
    return character == QLatin1Char('\n') || character == QLatin1Char('\r') || character == QChar(0x0B)
           || character == QChar(0x0C) || character == QChar(0x85) || character == QChar(0x2028)
           || character == QChar(0x2029);
}

// Trims white space but keeps line breaks at the ends.
QString trimmingSpacesOnly(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).isSpace() && !isLineBreak(text.at(begin)))
        ++begin;
    while (end > begin && text.at(end - 1).isSpace() && !isLineBreak(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// The name that the metadata block after the stream line at `index` gives
// the stream (its first "name" or "title" line). Moves `index` to the block's last line when there is one.
std::optional<QString> streamMetadataName(const QStringList& lines, qsizetype& index)
{
    // At least two lines must follow the stream line: the "Metadata:" heading and one entry.
    if (!(index + 1 < lines.size() - 1))
        return std::nullopt;
    if (!lines.at(index + 1).trimmed().startsWith(QLatin1String("Metadata:")))
        return std::nullopt;
    // The block runs to the next stream or side data line, or to the end of the text when neither
    // follows.
    qsizetype blockEnd = index + 2;
    while (blockEnd < lines.size()) {
        const QString trimmed = lines.at(blockEnd).trimmed();
        if (trimmed.startsWith(QLatin1String("Stream #")) || trimmed.startsWith(QLatin1String("Side data:")))
            break;
        ++blockEnd;
    }
    if (blockEnd == index + 2)
        return std::nullopt;
    for (qsizetype position = index + 2; position < blockEnd; ++position) {
        const QString& line = lines.at(position);
        // QuickTime's "name" or the "title" of Matroska and most other
        // containers.
        const QString trimmed = line.trimmed();
        if (!trimmed.startsWith(QLatin1String("name")) && !trimmed.startsWith(QLatin1String("title")))
            continue;
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        const QString name = colon < 0 ? QString() : trimmingSpacesOnly(line.mid(colon + 1));
        // The first matching line settles the matter: if its value is empty, later lines are not
        // tried and the index stays where it was.
        if (name.isEmpty())
            return std::nullopt;
        index = blockEnd - 1;
        return name;
    }
    return std::nullopt;
}

double durationSeconds(const QString& rest)
{
    // Eleven characters hold "00:01:30.50" and cut off the start and bitrate behind it. That text
    // gives 30.5 + 1 * 60 + 0 * 3600 = 90.5 seconds. Fewer than three parts give 0.
    const QStringList parts = rest.left(11).split(QLatin1Char(':'));
    if (parts.size() <= 2)
        return 0;
    return HV::StringProtocol::doubleValue(parts.at(2)) + HV::StringProtocol::doubleValue(parts.at(1)) * 60
           + HV::StringProtocol::doubleValue(parts.at(0)) * 3600;
}

} // namespace

bool opensOtherFiles(const QStringList& formatNames)
{
    static const QStringList followers{QStringLiteral("hls"),         QStringLiteral("applehttp"),
                                       QStringLiteral("concat"),      QStringLiteral("dash"),
                                       QStringLiteral("imf"),         QStringLiteral("sdp"),
                                       QStringLiteral("rtsp"),        QStringLiteral("rtp"),
                                       QStringLiteral("avisynth"),    QStringLiteral("vapoursynth"),
                                       QStringLiteral("lavfi")};
    // One matching name is enough, and names are compared whole, without regard to case or outer
    // spaces.
    return std::any_of(formatNames.cbegin(), formatNames.cend(),
                       [](const QString& name) { return followers.contains(name.trimmed().toLower()); });
}

QString logNumber(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // A whole number gets a decimal part, so 2 is logged as "2.0", while 90.5, numbers with an
    // exponent, infinity and NaN stay as they are.
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

Result parse(const QString& text, qint64 fileSize, const StreamFilter& keep)
{
    static const QRegularExpression chapterExpression(
        QStringLiteral(R"(Chapter #\d+:(?P<index>\d+):\s*start\s*(?P<start>[\d\.]+),\s*end\s*(?P<end>[\d\.]+))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rotationExpression(
        QStringLiteral(R"(rotate\s*:\s*(-?90|270)|display\s*matrix:\s*rotation\s*of\s*(-?90|270))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression startExpression(QStringLiteral(R"(Start:\s*(?P<time>\d+(\.\d+)?))"),
                                                    QRegularExpression::CaseInsensitiveOption);

    Result result;
    result.hasQuickTimeMetadata = text.contains(QLatin1String("com.apple.quicktime."));
    const QStringList lines = text.split(QLatin1Char('\n'));
    bool streamPhase = false;
    // The last chapter read, waiting for its title.
    bool hasOpenChapter = false;
    Chapter openChapter;

    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString line = lines.at(index).trimmed();

        // The names lie between the ten characters of the prefix and ", from '", so "Input #0,
        // mov,mp4, from 'a.mp4':" gives "mov" and "mp4". Once names are found, later lines are not
        // examined for them.
        if (result.formatNames.isEmpty() && line.startsWith(QLatin1String("Input #0, "))) {
            const qsizetype end = line.indexOf(QLatin1String(", from '"));
            if (end > 10)
                result.formatNames = line.mid(10, end - 10).split(QLatin1Char(','), Qt::SkipEmptyParts);
        }

        if (rotationExpression.match(line).hasMatch())
            result.rotated = true;

        if (line.startsWith(QLatin1String("title")) && line.contains(QLatin1Char(':')) && hasOpenChapter) {
            // Cuts at the first colon alone, so "title : Part 1: Start" gives "Part 1: Start".
            // Storing the chapter closes it, and a second title line cannot change it.
            openChapter.title = line.mid(line.indexOf(QLatin1Char(':')) + 1).trimmed();
            result.chapters.append(openChapter);
            hasOpenChapter = false;
        } else if (line.startsWith(QLatin1String("Chapter #"))) {
            const auto match = chapterExpression.match(line);
            if (match.hasMatch()) {
                bool startValid = false;
                bool endValid = false;
                const double start = match.captured(QStringLiteral("start")).toDouble(&startValid);
                const double end = match.captured(QStringLiteral("end")).toDouble(&endValid);
                // The pattern also accepts text such as "1.2.3", which is no number. Such a
                // chapter is passed over, and the one before it stays open.
                if (startValid && endValid) {
                    // The previous chapter never got a title, so it is stored without one before
                    // the new chapter takes its place.
                    if (hasOpenChapter)
                        result.chapters.append(openChapter);
                    // Chapters are kept as start and length: a start of 60 and an end of 90.5 give
                    // a length of 30.5.
                    openChapter = Chapter{start, end - start, std::nullopt};
                    hasOpenChapter = true;
                }
            }
        }

        if (!streamPhase) {
            if (line.startsWith(QLatin1String("Duration: "))) {
                const QString rest = line.mid(10);
                if (rest.startsWith(QLatin1String("N/A"))) {
                    // Without a duration the length is estimated from the size. The division is
                    // between whole numbers, so 40000 bytes give 2.0 and less than 16000 give 0.
                    result.seconds = double(fileSize / 16000);
                    HVLog([&] { return QStringLiteral("Guessing seconds - ") + logNumber(result.seconds); });
                } else {
                    result.seconds = durationSeconds(rest);
                    HVLog([&] { return QStringLiteral("Setting seconds to ") + logNumber(result.seconds); });
                    // A negative start does not match the pattern, and the result's start is then
                    // left untouched.
                    const auto match = startExpression.match(rest);
                    if (match.hasMatch())
                        result.start = HV::StringProtocol::doubleValue(match.captured(QStringLiteral("time")));
                }
                // From here on stream lines count. The duration line itself needs no further look,
                // so the loop moves on.
                streamPhase = true;
            }
            continue;
        }

        if (!line.startsWith(QLatin1String("Stream #")))
            continue;
        // "Stream #0:1: Audio: aac" has four parts, while a bare "Stream #0:1" has two and names
        // no kind.
        if (line.split(QLatin1Char(':')).size() <= 2) {
            HVLog([&] { return QStringLiteral("Stream line hasn't got enough parts ") + line; });
            continue;
        }
        std::optional<StreamKind> kind;
        if (line.contains(QLatin1String("Audio:"), Qt::CaseInsensitive))
            kind = StreamKind::audio;
        else if (line.contains(QLatin1String("Video:"), Qt::CaseInsensitive))
            kind = StreamKind::video;
        else if (line.contains(QLatin1String("Subtitle")))
            kind = StreamKind::subtitle;
        // Streams of other kinds, such as data, have no value here and are passed over. Without a
        // filter, streams of the three known kinds are kept.
        if (!kind || (keep && !keep(*kind, line, result.seconds)))
            continue;
        Stream stream{*kind, line, std::nullopt};
        // A video stream gets no name, and its metadata lines stay in the loop, where a "rotate"
        // entry among them still has to be seen.
        if (*kind != StreamKind::video)
            stream.name = streamMetadataName(lines, index);
        result.streams.append(std::move(stream));
    }
    // The last chapter has no successor to store it, so one without a title is added here.
    if (hasOpenChapter)
        result.chapters.append(openChapter);
    return result;
}

} // namespace ProbeOutputParser
