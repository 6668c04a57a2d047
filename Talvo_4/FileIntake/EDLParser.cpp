/*
 * Turns a tab-separated edit list into chapters that run on from 0 to the end of the media.
 * parseChapters() goes through the lines once, in the order written, and carries the end of the
 * last accepted range along so that it can fill the stretch before the next one. Parts and cuts
 * are numbered separately.
 */
#include "Talvo_4/FileIntake/EDLParser.h"

#include "TalvoKit/Metadata/MetadataTagKey.h"
#include "TalvoKit/Metadata/MetadataValue.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/Text/String+Regex.h"
#include "HVCore/Text/StringExtensions.h"
#include "HVCore/Text/StringProtocol+Numbers.h"

#include <QFileInfo>

namespace {

// A column counts as a time when it holds a number somewhere; its value is
// then the number it spells, or that of its leading digits.
bool isTime(const QString& column)
{
    static const QRegularExpression time = HV::Regex::make(QStringLiteral(R"(\d+(\.\d+)?)"));
    return HV::String::matches(column, time);
}

// The title goes in twice, as the chapter's own title and as a title tag; the tag is left out when
// no value can be made from it. Chapter takes the end before the start.
Chapter chapter(double start, std::optional<double> end, const QString& title)
{
    QList<MetadataValue> metadata;
    if (auto value = MetadataValue::make(MetadataTagKey::title(), title))
        metadata.append(*value);
    return Chapter(end, start, title, std::move(metadata));
}

} // namespace

EDLParser::EDLParser(QString source, QUrl url) : m_source(std::move(source)), m_url(std::move(url)) {}

EDLParser EDLParser::fromURL(const QUrl& url)
{
    return EDLParser(readUTF8Text(url), url);
}

QList<Chapter> EDLParser::parseChapters() const
{
    const QString name = QFileInfo(m_url.path()).completeBaseName();
    const auto partTitle = [&](int number) { return name + QStringLiteral(" - ") + QString::number(number); };

    double previousEnd = 0;
    int partNumber = 1;
    int cutNumber = 1;
    // For "show.edl" with the ranges 10 to 20 (code 3) and 30 to 40 (code 1): "show - 1" 0 to 10,
    // "show - Cut 1" 10 to 20, "show - 2" 20 to 30, "show - 3" 30 to 40 and "show - 4" from 40 on.
    QList<Chapter> chapters;
    for (const QString& line : HV::String::lines(m_source)) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('*')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != 3) {
            HVLog([&] {
                return QStringLiteral("Cannot parse ") + line + QStringLiteral(" as there are ")
                       + QString::number(fields.size()) + QStringLiteral(" columns.");
            });
            continue;
        }
        if (!isTime(fields[0]) || !isTime(fields[1])) {
            HVLog([&] {
                return QStringLiteral("Cannot parse ") + line
                       + QStringLiteral(" as one of the times is in invalid format.");
            });
            continue;
        }
        const double start = HV::StringProtocol::doubleValue(fields[0]);
        const double end = HV::StringProtocol::doubleValue(fields[1]);
        const QString& action = fields[2];
        // "0" is the other common code of a cut.
        const bool isCut = action == QLatin1String("3") || action == QLatin1String("0");
        // Rejected before previousEnd or a counter changes, so the time of a skipped line falls
        // into the stretch that follows the last accepted range.
        if (!isCut && action != QLatin1String("1")) {
            HVLog([&] { return QStringLiteral("Unknown action: ") + action + QStringLiteral(" - ") + line; });
            continue;
        }
        // A range starting exactly at the previous end, or a first one at 0, gets no part before
        // it.
        if (start != previousEnd)
            chapters.append(chapter(previousEnd, start, partTitle(partNumber++)));
        if (isCut)
            chapters.append(chapter(start, end, name + QStringLiteral(" - Cut ") + QString::number(cutNumber++)));
        else
            chapters.append(chapter(start, end, partTitle(partNumber++)));
        previousEnd = end;
    }
    // The list does not tell how long the media is, so the last part has no end. A list without a
    // usable line gives this part alone, starting at 0.
    chapters.append(chapter(previousEnd, std::nullopt, partTitle(partNumber)));
    return chapters;
}
