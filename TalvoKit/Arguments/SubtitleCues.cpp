#include "TalvoKit/Arguments/SubtitleCues.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace SubtitleCues {

namespace {

// "[h:]mm:ss[,.]f" in milliseconds, the fraction read as FFmpeg's readers
// read it: whole milliseconds in SubRip and WebVTT, centiseconds in ASS.
std::optional<qint64> milliseconds(const QString& time, qint64 fractionUnit)
{
    const QStringList parts = time.trimmed().split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    // Longer fields are no times (and would overflow).
    for (const QString& part : parts) {
        if (part.trimmed().size() > 6)
            return std::nullopt;
    }
    qint64 total = 0;
    for (qsizetype index = 0; index + 1 < parts.size(); ++index) {
        bool number = false;
        total = total * 60 + parts.at(index).toLongLong(&number);
        if (!number)
            return std::nullopt;
    }
    const QStringList seconds = QString(parts.constLast()).replace(QLatin1Char(','), QLatin1Char('.')).split(QLatin1Char('.'));
    bool number = false;
    total = (total * 60 + seconds.constFirst().toLongLong(&number)) * 1000;
    if (!number || seconds.size() > 2)
        return std::nullopt;
    if (seconds.size() == 2) {
        total += seconds.constLast().toLongLong(&number) * fractionUnit;
        if (!number)
            return std::nullopt;
    }
    return total;
}

bool isBlank(const QString& line)
{
    return line.trimmed().isEmpty();
}

struct Cue final
{
    qsizetype first = 0; // its first line (a counter or identifier, else the timing)
    qsizetype timing = 0; // its timing line
    qsizetype end = 0;   // the line after its last
    qint64 start = 0;
    bool reversed = false;
};

InTime timedBlocks(const QString& text)
{
    static const QRegularExpression timing(
        QStringLiteral(R"(^\s*((?:\d{1,5}:)?\d{1,2}:\d{1,2}(?:[,.]\d{1,3})?)\s*-->\s*((?:\d{1,5}:)?\d{1,2}:\d{1,2}(?:[,.]\d{1,3})?))"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    InTime result{text, false, {}};
    QList<Cue> cues;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QRegularExpressionMatch match = timing.match(lines.at(index));
        if (!match.hasMatch())
            continue;
        const std::optional<qint64> start = milliseconds(match.captured(1), 1);
        const std::optional<qint64> end = milliseconds(match.captured(2), 1);
        if (!start || !end)
            continue;
        // A counter or identifier stands alone on the line above (which is
        // no other cue's timing).
        const qsizetype previousTiming = cues.isEmpty() ? -1 : cues.constLast().timing;
        const bool named = index - 1 > previousTiming && !isBlank(lines.at(index - 1))
                           && (index == 1 || isBlank(lines.at(index - 2)));
        Cue cue{named ? index - 1 : index, index, lines.size(), *start, *end < *start};
        if (!cues.isEmpty())
            cues.last().end = cue.first;
        if (cue.reversed)
            result.leftOut.append(match.captured(1) + QStringLiteral(" --> ") + match.captured(2));
        cues.append(cue);
    }
    QList<Cue> kept;
    std::copy_if(cues.cbegin(), cues.cend(), std::back_inserter(kept), [](const Cue& cue) { return !cue.reversed; });
    const auto earlier = [](const Cue& one, const Cue& other) { return one.start < other.start; };
    const bool sorted = std::is_sorted(kept.cbegin(), kept.cend(), earlier);
    if (sorted && result.leftOut.isEmpty())
        return result;
    std::stable_sort(kept.begin(), kept.end(), earlier);

    // The lines ahead of the first cue, then each cue with one blank line
    // after it, in the text's own line ends.
    const QString blank = text.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r") : QString();
    QStringList written = lines.mid(0, cues.isEmpty() ? lines.size() : cues.constFirst().first);
    for (const Cue& cue : std::as_const(kept)) {
        qsizetype end = cue.end;
        while (end > cue.first + 1 && isBlank(lines.at(end - 1)))
            --end;
        QStringList block = lines.mid(cue.first, end - cue.first);
        // The text's last line, without its end, may come first now.
        if (!blank.isEmpty() && !block.constLast().endsWith(QLatin1Char('\r')))
            block.last().append(QLatin1Char('\r'));
        written += block;
        written.append(blank);
    }
    // The text ends with its last line's end.
    if (!kept.isEmpty())
        written.last().clear();
    result.text = written.join(QLatin1Char('\n'));
    result.changed = true;
    return result;
}

// The events of an ASS file: a dialogue line whose end comes before its
// start is left out; the fields' order is the one its section's
// "Format:" line gives.
InTime events(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    InTime result{text, false, {}};
    QStringList written;
    bool inEvents = false;
    qsizetype startField = -1;
    qsizetype endField = -1;
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            inEvents = trimmed.compare(QLatin1String("[Events]"), Qt::CaseInsensitive) == 0;
        } else if (inEvents && trimmed.startsWith(QLatin1String("Format:"), Qt::CaseInsensitive)) {
            const QStringList fields = trimmed.mid(7).split(QLatin1Char(','));
            startField = endField = -1;
            for (qsizetype index = 0; index < fields.size(); ++index) {
                if (fields.at(index).trimmed().compare(QLatin1String("Start"), Qt::CaseInsensitive) == 0)
                    startField = index;
                else if (fields.at(index).trimmed().compare(QLatin1String("End"), Qt::CaseInsensitive) == 0)
                    endField = index;
            }
        } else if (inEvents && startField >= 0 && endField >= 0
                   && trimmed.startsWith(QLatin1String("Dialogue:"), Qt::CaseInsensitive)) {
            const QStringList fields = trimmed.mid(9).split(QLatin1Char(','));
            if (fields.size() > std::max(startField, endField)) {
                const std::optional<qint64> start = milliseconds(fields.at(startField), 10);
                const std::optional<qint64> end = milliseconds(fields.at(endField), 10);
                if (start && end && *end < *start) {
                    result.leftOut.append(fields.at(startField).trimmed() + QStringLiteral(" --> ")
                                          + fields.at(endField).trimmed());
                    continue;
                }
            }
        }
        written.append(line);
    }
    if (result.leftOut.isEmpty())
        return result;
    result.text = written.join(QLatin1Char('\n'));
    result.changed = true;
    return result;
}

} // namespace

InTime inTime(const QString& text, const QString& extension)
{
    const QString kind = extension.toLower();
    if (kind == u"srt" || kind == u"vtt")
        return timedBlocks(text);
    if (kind == u"ass" || kind == u"ssa")
        return events(text);
    return InTime{text, false, {}};
}

} // namespace SubtitleCues
