/*
 * Turns each raw line of output into text, logs it, stores it with its arrival time if it is to be
 * collected, and passes it on to processLine(). collectedOutput() later joins the stored lines
 * into one text, with linePrefix() before each when options are given. Arrival times and the
 * launch date are put on the same scale, so that one can be taken from the other.
 */
#include "Spawnery/Spawnery.h"

#include "Spawnery/Spawnery+Internal.h"

#include "HVCore/Logging/HVLog.h"

using SpawneryInternal::caseName;

namespace {

// Seconds between 1 January 1970 and 1 January 2001, both UTC.
constexpr double referenceDateOffset = 978307200.0;

double secondsSinceReferenceDate(const QDateTime& date)
{
    return double(date.toMSecsSinceEpoch()) / 1000.0 - referenceDateOffset;
}

// Removes line-break characters at the end of a line.
QString trimmingTrailingLineBreaks(QString line)
{
    // Walks back from the end, so breaks inside the line stay: "a\nb\r\n" becomes "a\nb", and a
    // line of breaks alone becomes empty.
    qsizetype end = line.size();
    while (end > 0) {
        const char16_t character = line.at(end - 1).unicode();
        if ((character >= 0x0A && character <= 0x0D) || character == 0x85 || character == 0x2028
            || character == 0x2029)
            --end;
        else
            break;
    }
    line.truncate(end);
    return line;
}

} // namespace

// MARK: Collected output

QString Spawnery::linePrefix(Output output, double timestamp, double startTime, OutputFormattingOptions options) const
{
    QString inside;
    if (options.contains(OutputFormattingOptions::includeIdentification))
        inside += identification();
    if (options.contains(OutputFormattingOptions::includeOutputName)) {
        if (!inside.isEmpty())
            inside += QLatin1Char(' ');
        inside += QString::number(int(output));
    }
    if (options.contains(OutputFormattingOptions::includeTimestamp)) {
        if (!inside.isEmpty())
            inside += QLatin1Char('@');
        // The time is relative: a timestamp of 12.5 with a start of 10 gives "2.50", or "@2.50"
        // after an identification or output number.
        inside += QString::number(timestamp - startTime, 'f', 2);
    }
    return QLatin1Char('[') + inside + QStringLiteral("] ");
}

QString Spawnery::collectedOutput(OutputSet outputs, OutputFormattingOptions options) const
{
    if (m_collectedLines.isEmpty())
        return {};
    // Without a launch date the first collected line of either output is the zero point, even when
    // the filter below leaves that line out.
    const double startTime =
        m_launchDate ? secondsSinceReferenceDate(*m_launchDate) : m_collectedLines.constFirst().timestamp;
    QStringList lines;
    for (const CollectedLine& collected : m_collectedLines) {
        if (!outputs.contains(collected.output))
            continue;
        // With no options linePrefix() would still give "[] ", so the bare line is taken instead.
        if (options.rawValue == 0)
            lines.append(collected.line);
        else
            lines.append(linePrefix(collected.output, collected.timestamp, startTime, options) + collected.line);
    }
    return lines.join(QLatin1Char('\n'));
}

QCoro::Task<> Spawnery::processLine(QString, Output)
{
    co_return;
}

void Spawnery::handleLine(Output output, const QByteArray& bytes, bool suppressLogging, bool collect)
{
    const QString line = trimmingTrailingLineBreaks(QString::fromUtf8(bytes));
    if (!suppressLogging)
        HVLog([&] { return QLatin1Char('[') + idText() + QStringLiteral("] | ") + line; });
    if (collect) {
        // Stored and signalled before processLine() starts, so its code already finds the line
        // among the collected ones.
        m_collectedLines.append({output, line, secondsSinceReferenceDate(QDateTime::currentDateTimeUtc())});
        Q_EMIT collectedLinesChanged();
    }
    // Runs on the main thread up to its first suspension; the reader goes on
    // without waiting for the rest.
    processLine(line, output);
}

void Spawnery::noticeOutputDoneProcessing(Output output)
{
    HVLog([&] { return QLatin1Char('[') + idText() + QStringLiteral("] - done processing: ") + caseName(output); });
    // Adds to the set, so the outputs may finish in either order and a repeated notice changes
    // nothing.
    m_collectedOutputsDone =
        m_collectedOutputsDone | (output == Output::standard ? OutputSet::standard : OutputSet::error);
}
