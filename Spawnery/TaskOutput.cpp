/*
 * Reads FFmpeg's text output line by line and turns it into a fraction done and into sentences
 * that explain a failure. Progress depends on order: lines before the first progress line are
 * gathered, and that line turns them, once, into the total duration and frame rate that later
 * calls divide by. An instance therefore serves one run. The failure checks keep no state and work
 * from the line, the run's arguments and its handed paths.
 */
#include "Spawnery/TaskOutput.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Text/StringProtocol+Numbers.h"

#include <QStringList>

#include <algorithm>
#include <numeric>
#include <vector>


// In the frame rate pattern the character before the number may be neither a digit nor a point, so
// the greedy part ahead cannot eat into it: "29.97 fps" yields 29.97, not 7. The frame part of the
// progress pattern is optional, so lines with only size and time match too.
TaskOutput::TaskOutput()
    : m_durationRegex(QStringLiteral("Duration:\\s*(?P<duration>[0-9:\\.]+)"),
                      QRegularExpression::CaseInsensitiveOption),
      m_fpsRegex(QStringLiteral("Stream\\s+#\\d+:\\d+:\\s+Video:.*[^\\d.](?P<fps>[\\d\\.]+)\\s*fps")),
      m_progressRegex(QStringLiteral("(frame=(?P<frame>\\d+).*fps=.*q=.*)?size=.*time=(?P<time>(?:[0-9:\\.]+|N\\/A))"),
                      QRegularExpression::CaseInsensitiveOption)
{
}

// Takes hours:minutes:seconds: "00:01:30.5" gives 0 * 3600 + 1 * 60 + 30.5 = 90.5. Text without
// exactly three parts is logged and gives nothing.
std::optional<double> TaskOutput::duration(const QString& timeText)
{
    const QStringList parts = timeText.split(QLatin1Char(':'));
    if (parts.size() != 3) {
        HVLog([&] { return QStringLiteral("Found duration, but probably invalid time string (") + timeText + QLatin1Char(')'); });
        return std::nullopt;
    }
    return (HV::StringProtocol::doubleValue(parts[0]) * 3600 + HV::StringProtocol::doubleValue(parts[1]) * 60) + HV::StringProtocol::doubleValue(parts[2]);
}

bool TaskOutput::reportsFailedWrite(const QString& line)
{
    // FFmpeg 5 names the call ("av_interleaved_write_frame(): ..."), later
    // releases the step ("Error submitting a packet to the muxer: ...");
    // the trailer's and the closing's failures are said alike by both.
    static const char* const markers[] = {
        "No space left on device",
        "av_interleaved_write_frame(): ",
        "Error muxing a packet",
        "Error writing trailer",
        "Error closing file",
    };
    return std::any_of(std::begin(markers), std::end(markers),
                       [&](const char* marker) { return line.contains(QLatin1String(marker)); });
}

std::optional<QString> TaskOutput::customErrorMessage(const QString& line)
{
    struct Known
    {
        const char* text;
        const char* message;
    };
    // The first entry found in the line wins, and case counts. The overload below compares its
    // result with "File moved or denied access.", so changing that text here alone would keep
    // these entries from getting the more exact sentences.
    static const Known known[] = {
        {"No space left on device", "No free disk space."},
        {"Operation not permitted", "File moved or denied access."},
        {"file not found", "File moved or denied access."},
        {"No such file or directory", "File moved or denied access."},
        {"File too large", "File too large for destination volume."},
    };
    for (const Known& entry : known) {
        if (line.contains(QLatin1String(entry.text)))
            return Localized(QString::fromUtf8(entry.message));
    }
    return std::nullopt;
}

std::optional<QString> TaskOutput::customErrorMessage(const QString& line, const QStringList& arguments,
                                                      const QStringList& handedPaths)
{
    struct Reason
    {
        const char* text;
        const char* input;
        const char* output;
    };
    static const Reason reasons[] = {
        {"No such file or directory", "the file “%@” no longer exists", "the destination folder no longer exists"},
        {"Operation not permitted", "reading “%@” was denied", "writing “%@” into the destination folder was denied"},
        {"Permission denied", "reading “%@” was denied", "writing “%@” into the destination folder was denied"},
    };
    const std::optional<QString> message = customErrorMessage(line);
    // "Permission denied" has no general message, so an empty result must go on to the loop as
    // well.
    if (message && *message != Localized(QStringLiteral("File moved or denied access.")))
        return message;
    for (const Reason& reason : reasons) {
        // FFmpeg writes "<path>: <reason>", the path as the run was given it.
        const QString tail = QStringLiteral(": ") + QLatin1String(reason.text);
        if (!line.endsWith(tail))
            continue;
        const QString named = line.left(line.size() - tail.size());
        // The last occurrence counts: a path given as input and later as output is described as
        // the output. A path that is no argument leaves the general message, or none.
        const qsizetype index = arguments.lastIndexOf(named);
        if (index < 0)
            break;
        // A path that leads to what the run was handed is held by this
        // process: the program could not reach it, the file did not go.
        const auto handed = std::find_if(handedPaths.cbegin(), handedPaths.cend(), [&](const QString& path) {
            // The added slash keeps /dev/fd/1 from matching /dev/fd/12.
            return named == path || named.startsWith(path + QLatin1Char('/'));
        });
        if (handed != handedPaths.cend()) {
            return Localized(QStringLiteral("The program cannot open what it was handed for “%@” (%@): the file is "
                                            "still there, but the program runs where it cannot reach what this "
                                            "process holds open."),
                             QVariantList{handed->section(QLatin1Char('/'), -1),
                                          QLatin1String(reason.text)});
        }
        // With the arguments -i, /m/a.mov, /m/b.mp4, the first path follows -i and is an input;
        // the second does not and is taken as the output.
        const bool input = index > 0 && arguments.at(index - 1) == QLatin1String("-i");
        const QString name = arguments.at(index).section(QLatin1Char('/'), -1);
        const QString cause = Localized(QString::fromUtf8(input ? reason.input : reason.output), QVariantList{name});
        return Localized(QStringLiteral("File moved or denied access: %@."), QVariantList{cause});
    }
    return message;
}

TaskOutput::InputFileInformation TaskOutput::computeFileInformation() const
{
    const QString inputHeading = QStringLiteral("Input #");
    // progress() puts a line break before each gathered line, so the first piece is never empty
    // and holds the text before the first heading. Otherwise the first input could become piece 0
    // and skip the metadata check.
    const QStringList pieces = m_extendedOutputString.split(inputHeading, Qt::SkipEmptyParts);
    QString inputText;
    for (qsizetype index = 0; index < pieces.size(); ++index) {
        if (index == 0) {
            inputText += pieces[index];
            continue;
        }
        // Metadata files given as inputs (chapters) add no duration.
        if (pieces[index].contains(QLatin1String("ffmetadata")))
            continue;
        inputText += inputHeading + pieces[index];
    }

    std::vector<double> durations;
    for (auto matches = m_durationRegex.globalMatch(inputText); matches.hasNext();) {
        if (const auto value = duration(matches.next().captured(QStringLiteral("duration"))))
            durations.push_back(*value);
    }
    InputFileInformation information;
    // Inputs of 60 s and 30 s give 90. With no durations the sum is 0, which progress() treats as
    // unknown.
    information.duration = std::accumulate(durations.begin(), durations.end(), 0.0);
    for (auto matches = m_fpsRegex.globalMatch(inputText); matches.hasNext();) {
        bool ok = false;
        const double fps = matches.next().captured(QStringLiteral("fps")).toDouble(&ok);
        // The highest rate found wins: 25 and 50 give 50.
        if (ok)
            information.fps = std::max(information.fps.value_or(fps), fps);
    }
    return information;
}

std::optional<double> TaskOutput::progress(const QString& line)
{
    QRegularExpressionMatch last;
    for (auto matches = m_progressRegex.globalMatch(line); matches.hasNext();)
        last = matches.next();
    if (!last.hasMatch()) {
        if (!m_fileInformation)
            m_extendedOutputString += QLatin1Char('\n') + line;
        return std::nullopt;
    }
    const QString time = last.captured(QStringLiteral("time"));
    const std::optional<double> reached = time == QLatin1String("N/A") ? std::nullopt : duration(time);
    // A time of N/A or a malformed one leaves the last reached time as it was.
    if (reached)
        m_reachedTime = reached;
    // Computed only once, even when nothing was found; lines that come later no longer change the
    // total.
    if (!m_fileInformation)
        m_fileInformation = computeFileInformation();
    const double totalDuration = m_fileInformation->duration;
    if (!(totalDuration > 0))
        return std::nullopt;

    // 45 s reached of 90 s gives 0.5. The quotient is not capped at 1.
    if (reached)
        return *reached / totalDuration;
    const std::optional<double> fps = m_fileInformation->fps;
    if (!fps || !(*fps > 0))
        return std::nullopt;
    const QString frameText = last.captured(QStringLiteral("frame"));
    if (frameText.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 frame = frameText.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // Without a usable time the frame count stands in: 25 fps over 90 s expects 2250 frames, so
    // frame 1125 gives 0.5.
    const double expectedFrames = *fps * totalDuration;
    const double fraction = double(frame) / expectedFrames;
    return fraction * totalDuration / totalDuration;
}
