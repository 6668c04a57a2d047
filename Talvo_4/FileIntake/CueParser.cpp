/*
 * Reads a cue sheet into one chapter file for each FILE entry that has usable tracks. The encoding
 * is settled before the text is read and decoded; parsing then walks the lines once. Lines before
 * the first FILE line give a default performer, each TRACK line opens a block that yields at most
 * one chapter, and a further named FILE line closes the chapters gathered so far under the
 * previous name. Unusable lines and tracks are logged and passed over; a sheet without a named
 * first file or without a usable track is refused.
 */
#include "Talvo_4/FileIntake/CueParser.h"

#include "Talvo_4/FileIntake/InvalidChapterFormatError.h"

#include "TalvoKit/Metadata/MetadataTagKey.h"
#include "TalvoKit/Metadata/MetadataValue.h"
#include "TalvoKit/Recognition/EncodingManager.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/Text/String+Regex.h"
#include "HVCore/Text/StringExtensions.h"
#include "HVCore/Text/StringProtocol+Numbers.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QRegularExpression& fileNameExpression()
{
    // The greedy match runs to the last quote on the line, so a name that contains quotes is kept
    // whole and the file type after it is left out.
    static const QRegularExpression expression = HV::Regex::make(QStringLiteral(R"re(FILE\s+"(?P<file>.*)")re"));
    return expression;
}

const QRegularExpression& indexTimeExpression()
{
    // The fourth field is optional, so both time forms match. The index number is matched but not
    // captured.
    static const QRegularExpression expression =
        HV::Regex::make(QStringLiteral(R"(INDEX\s+\d+\s+(?P<time>\d+:\d+:\d+(:\d+)?))"));
    return expression;
}

std::optional<QString> fileName(const QString& line)
{
    return HV::String::value(line, "file", fileNameExpression());
}

// The value of a "COMMAND "value"" line: the command, one space and one
// double quote taken off the front, one double quote off the end.
QString commandValue(const QString& line, const QString& command)
{
    // The order matters, as each step uncovers the next: TITLE "Intro" loses the command, then the
    // space, then the opening quote, then the closing one, and leaves Intro.
    QString value = HV::String::deletingPrefix(line, command);
    value = HV::String::deletingPrefix(value, QStringLiteral(" "));
    value = HV::String::deletingPrefix(value, QStringLiteral("\""));
    return HV::String::deletingSuffix(value, QStringLiteral("\""));
}

// Seconds of an INDEX time: minutes:seconds:frames or
// hours:minutes:seconds:frames, the frames dropped. None for another number
// of fields or numbers too large for whole seconds in 64 bits.
std::optional<qint64> indexSeconds(const QString& time)
{
    const QStringList fields = time.split(QLatin1Char(':'));
    if (fields.size() != 3 && fields.size() != 4)
        return std::nullopt;
    // Leaves out the last field, the frames: 04:30:50 gives 4 * 60 + 30 = 270, and 01:02:03:40
    // gives 1, then 62, then 3723.
    const qsizetype count = fields.size() == 4 ? 3 : 2;
    qint64 seconds = 0;
    for (qsizetype index = 0; index < count; ++index) {
        const std::optional<qint64> value = HV::StringProtocol::wholeIntegerValue(fields[index]);
        if (!value)
            return std::nullopt;
        // The builtins return true on overflow, so a huge field ends as none instead of a wrapped
        // start time.
        if (__builtin_mul_overflow(seconds, qint64(60), &seconds) || __builtin_add_overflow(seconds, *value, &seconds))
            return std::nullopt;
    }
    return seconds;
}

} // namespace

CueParser::CueParser(QString source, QUrl url) : m_source(std::move(source)), m_url(std::move(url)) {}

QCoro::Task<CueParser> CueParser::fromURL(QUrl url)
{
    auto choosing = EncodingManager::shared().encodingForFile(url, std::nullopt);
    // The choice may suspend, so the file is read only after it is made. Without a choice the text
    // is read as UTF-8.
    const std::optional<StringEncoding> encoding = co_await choosing;
    QString text = decodedText(readContents(url), encoding.value_or(StringEncoding::utf8()), url);
    co_return CueParser(std::move(text), url);
}

QList<Chapter> CueParser::parseChapters() const
{
    // first() needs a list that is not empty; parseFiles() throws rather than return an empty one.
    // Chapters of further files are not part of this result.
    return parseFiles().first().chapters;
}

QList<ChapterFile> CueParser::parseFiles() const
{
    const QStringList lines = HV::String::lines(m_source);

    // The header ends at the first line that begins with "FILE " as written.
    const auto firstFile = std::find_if(lines.cbegin(), lines.cend(),
                                        [](const QString& line) { return line.startsWith(QLatin1String("FILE ")); });
    if (firstFile == lines.cend()) {
        HVLog([&] { return QStringLiteral("No FILE in ") + m_source; });
        throw InvalidChapterFormatError();
    }
    std::optional<QString> currentFileName = fileName(*firstFile);
    if (!currentFileName) {
        HVLog([&] { return QStringLiteral("No file name on FILE line: ") + *firstFile; });
        throw InvalidChapterFormatError();
    }
    // The last PERFORMER line of the header wins and stands in for tracks that name none.
    std::optional<QString> sheetPerformer;
    for (auto line = lines.cbegin(); line != firstFile; ++line) {
        if (line->startsWith(QLatin1String("PERFORMER")))
            sheetPerformer = commandValue(*line, QStringLiteral("PERFORMER"));
    }
    // The title of tracks without a TITLE line. Only the last extension goes: Live.2.cue gives
    // Live.2.
    const QString sheetName = QFileInfo(m_url.path()).completeBaseName();
    const QString folder = QFileInfo(m_url.toLocalFile()).absolutePath();

    QList<ChapterFile> files;
    QList<Chapter> chapters;
    // Must run before currentFileName changes, as it files the chapters under the name they were
    // gathered for. Clearing the list also restarts the track numbers at 01 for the next file.
    const auto closeFile = [&] {
        const QUrl fileURL = QUrl::fromLocalFile(QDir::cleanPath(folder + QLatin1Char('/') + *currentFileName));
        files.append(ChapterFile(fileURL, chapters));
        chapters.clear();
    };

    // Starts just after the first FILE line, whose name is already in currentFileName.
    qsizetype index = firstFile - lines.cbegin() + 1;
    while (index < lines.size()) {
        const QString& untrimmed = lines[index];
        const QString line = HV::String::trimmingWhitespace(untrimmed);
        if (line.startsWith(QLatin1String("TRACK"))) {
            const qsizetype trackLine = index;
            HVLog([&] { return QStringLiteral("Starting a track segment with line: ") + untrimmed; });
            std::optional<QString> title;
            std::optional<QString> performer = sheetPerformer;
            std::optional<qint64> start;
            // Moves the outer index along and stops on the next TRACK or FILE line without
            // consuming it. Both ways out of the track branch therefore skip the increment at the
            // end of the outer loop, which would lose that line.
            for (++index; index < lines.size(); ++index) {
                const QString trackLineText = HV::String::trimmingWhitespace(lines[index]);
                if (trackLineText.startsWith(QLatin1String("TRACK")) || trackLineText.startsWith(QLatin1String("FILE")))
                    break;
                if (trackLineText.startsWith(QLatin1String("TITLE"))) {
                    title = commandValue(trackLineText, QStringLiteral("TITLE"));
                } else if (trackLineText.startsWith(QLatin1String("PERFORMER"))) {
                    performer = commandValue(trackLineText, QStringLiteral("PERFORMER"));
                } else if (trackLineText.startsWith(QLatin1String("INDEX"))) {
                    const std::optional<QString> time = HV::String::value(trackLineText, "time", indexTimeExpression());
                    if (!time) {
                        HVLog([&] { return QStringLiteral("Failed to extract time from an INDEX line: ") + trackLineText; });
                        // A start found on an earlier INDEX line of the track stays in force.
                        continue;
                    }
                    const std::optional<qint64> seconds = indexSeconds(*time);
                    if (!seconds) {
                        HVLog([&] { return QStringLiteral("Invalid time stamp on an INDEX line: ") + trackLineText; });
                        continue;
                    }
                    // A later valid INDEX replaces an earlier one: with INDEX 00 followed by INDEX
                    // 01, the track starts at INDEX 01.
                    start = seconds;
                }
            }
            if (!start) {
                HVLog([&] {
                    return QStringLiteral("No start within segment starting on line: ") + QString::number(trackLine)
                           + QStringLiteral(" - ") + m_source;
                });
                // A dropped track uses up no number: if the second of three tracks has no start,
                // the third is numbered 02.
                continue;
            }
            const QString trackTitle = title.value_or(sheetName);
            // Counts the chapters kept for this file, not the number on the TRACK line. A third
            // track may become "03 - Artist - Song", or "03 - Song" without a performer.
            QStringList titleItems{QString::asprintf("%02i", int(chapters.size() + 1))};
            if (performer)
                titleItems.append(*performer);
            titleItems.append(trackTitle);
            QList<MetadataValue> metadata;
            // The tag holds the bare title; the number and performer are only in the chapter's own
            // title.
            if (auto value = MetadataValue::make(MetadataTagKey::title(), trackTitle))
                metadata.append(*value);
            if (performer) {
                if (auto value = MetadataValue::make(MetadataTagKey::artist(), *performer))
                    metadata.append(*value);
            }
            // The sheet gives starts only, so the end stays open and the split takes it from the
            // next chapter or the end of the file.
            chapters.append(Chapter(std::nullopt, double(*start), titleItems.join(QStringLiteral(" - ")),
                                    std::move(metadata)));
            continue;
        }
        if (line.startsWith(QLatin1String("FILE"))) {
            if (const std::optional<QString> name = fileName(line)) {
                // A FILE entry that gathered no chapters leaves no chapter file behind; its name
                // is simply replaced.
                if (!chapters.isEmpty())
                    closeFile();
                currentFileName = name;
            } else {
                HVLog([&] { return QStringLiteral("Ignoring line: ") + untrimmed; });
            }
        } else {
            HVLog([&] { return QStringLiteral("Ignoring line: ") + untrimmed; });
        }
        ++index;
    }
    // No FILE line follows the last entry, so its chapters are closed here.
    if (!chapters.isEmpty())
        closeFile();
    if (files.isEmpty()) {
        HVLog([&] { return QStringLiteral("There are no files or segments in ") + m_source; });
        throw InvalidChapterFormatError();
    }
    return files;
}
