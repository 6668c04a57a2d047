/*
 * Renders the segments as plain text or as numbered subtitle blocks. Plain text ignores the times
 * and gives each segment its own line, while srtText() works from subtitleCues(), which regroups
 * the runs across segment borders, then formats each cue's times and wraps its text. Nothing is
 * cached, so each call reflects the segments as they are now.
 */
#include "TalvoTools/TextAndSpeech/SpeechToTextResult.h"

#include "HVCore/Text/TextCharacters.h"

#include <QStringList>

#include <cmath>
#include <cstdlib>

namespace {

constexpr double maximumGap = 0.75;
constexpr double maximumCueDuration = 6.0;
constexpr qsizetype cueCharacterLimit = 85;
constexpr qsizetype wrappingLength = 43;

bool isFinite(const SpeechToTextResult::TimeRange& range)
{
    // The end is tested as well, because the sum of two finite values can overflow to infinity.
    return std::isfinite(range.start) && std::isfinite(range.duration) && std::isfinite(range.end());
}

} // namespace

qsizetype SpeechToTextResult::characterCount(const QString& text)
{
    return HV::Internal::characterCount(text);
}

QString SpeechToTextResult::plainText() const
{
    QStringList lines;
    for (const Segment& segment : segments) {
        QString text;
        for (const Run& run : segment)
            text += run.text;
        text = text.trimmed();
        if (!text.isEmpty())
            lines.append(text);
    }
    return lines.join(QLatin1Char('\n'));
}

QList<SpeechToTextResult::SubtitleCue> SpeechToTextResult::subtitleCues() const
{
    QList<SubtitleCue> cues;
    QString pendingText;
    std::optional<TimeRange> pendingRange;
    // From the first usable timed run on, pendingRange is set and stays set, so the code below may
    // dereference it.
    bool noTimedRunYet = true;
    const auto flush = [&] {
        // Trimmed only when the cue closes, so the spaces between runs survive while it grows.
        const QString text = pendingText.trimmed();
        if (!text.isEmpty() && pendingRange)
            cues.append({text, *pendingRange});
    };
    for (const Segment& segment : segments) {
        for (const Run& run : segment) {
            if (!run.timeRange) {
                // This lengthens the text but not the time range. It is not tested against the
                // limits itself, yet it counts when the next timed run is.
                pendingText += run.text;
                continue;
            }
            const TimeRange range = *run.timeRange;
            if (!isFinite(range))
                continue;
            if (noTimedRunYet) {
                // Appended, not assigned, to keep untimed text that came before.
                pendingText += run.text;
                pendingRange = range;
                noTimedRunYet = false;
                continue;
            }
            // With a cue open from 0 to 5.5 s, a run from 5.6 to 6.2 s passes the gap test at 0.1
            // s, but would stretch the cue to 6.2 s and so starts a new one. A gap of exactly 0.75
            // s does not split.
            const bool startsNewCue = range.start - pendingRange->end() > maximumGap
                                      || range.end() - pendingRange->start > maximumCueDuration
                                      || characterCount(pendingText) + characterCount(run.text) >= cueCharacterLimit;
            if (startsNewCue) {
                flush();
                pendingText = run.text;
                pendingRange = range;
            } else {
                pendingText += run.text;
                pendingRange->duration = range.end() - pendingRange->start;
            }
        }
    }
    // Text without any timed run yields no cue, as there is no time to show it at.
    if (pendingRange)
        flush();
    return cues;
}

QString SpeechToTextResult::srtText() const
{
    QStringList lines;
    qsizetype number = 0;
    for (const SubtitleCue& cue : subtitleCues()) {
        lines.append(QString::number(++number));
        lines.append(srtTime(cue.timeRange.start) + QStringLiteral(" --> ") + srtTime(cue.timeRange.end()));
        lines.append(wrappedCueText(cue.text));
        // The empty entry puts a blank line between blocks and ends the document with a line
        // break.
        lines.append(QString());
    }
    return lines.join(QLatin1Char('\n'));
}

QString SpeechToTextResult::srtTime(double seconds)
{
    // Rounding before the split lets the carry reach the larger units: 59.9996 s becomes 60000 ms
    // and prints as "00:01:00,000".
    const double rounded = std::round(seconds * 1000);
    const qint64 milliseconds = std::isfinite(rounded) && rounded > 0 ? qint64(rounded) : 0;
    const qint64 hours = milliseconds / 3600000;
    const qint64 minutes = milliseconds / 60000 % 60;
    const qint64 wholeSeconds = milliseconds / 1000 % 60;
    // The widths are minimums, so 100 hours print with three digits.
    return QStringLiteral("%1:%2:%3,%4")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(wholeSeconds, 2, 10, QLatin1Char('0'))
        .arg(milliseconds % 1000, 3, 10, QLatin1Char('0'));
}

QString SpeechToTextResult::wrappedCueText(const QString& text)
{
    const QList<QStringView> parts = HV::Internal::characters(text);
    if (parts.size() < wrappingLength)
        return text;
    const qsizetype middle = parts.size() / 2;
    qsizetype best = -1;
    for (qsizetype position = 0; position < parts.size(); ++position) {
        if (parts[position] != u" ")
            continue;
        // The strict comparison keeps the earlier space on a tie: with 44 characters the middle is
        // 22, and of spaces at 20 and 24 the one at 20 stays.
        if (best < 0 || std::abs(position - middle) < std::abs(best - middle))
            best = position;
    }
    if (best < 0)
        return text;
    // The views point into the text: the break splits it at the space.
    const qsizetype spaceOffset = parts[best].data() - text.constData();
    // The offset counts UTF-16 units, unlike best, which counts characters; the two drift apart
    // after an emoji, for example. The line break replaces the space.
    return text.left(spaceOffset) + QLatin1Char('\n') + text.mid(spaceOffset + 1);
}
