/*
 * Keeps the application's support settings in function-local statics, created at first use and
 * shared by the whole process. Setters overwrite them, and the section lookup and the vacation
 * choice read them directly, so a change counts from the next call.
 */
#include "HVCoreUI/Support/SupportConfiguration.h"

#include "HVCoreUI/Support/SupportSection.h"

#include "HVCore/Logging/Debugging.h"

namespace {

// Returns a reference to the pointer so that the setter can replace it. The book is not owned and
// must outlive its use.
const HelpBook*& storedHelpBook()
{
    static const HelpBook* book = nullptr;
    return book;
}

SupportConfiguration::ReportStringProvider& storedProvider()
{
    static SupportConfiguration::ReportStringProvider provider;
    return provider;
}

SupportConfiguration::Sections& storedSections()
{
    static SupportConfiguration::Sections sections;
    return sections;
}

std::optional<QList<SupportConfiguration::DateRange>>& storedVacations()
{
    // The end is excluded: 5 August 23:59 is inside, 6 August 00:00 is not.
    static std::optional<QList<SupportConfiguration::DateRange>> ranges = QList<SupportConfiguration::DateRange>{
        {QDateTime(QDate(2026, 7, 26), QTime(0, 0)), QDateTime(QDate(2026, 8, 6), QTime(0, 0))},
    };
    return ranges;
}

} // namespace

const HelpBook* SupportConfiguration::helpBook()
{
    return storedHelpBook();
}

void SupportConfiguration::setHelpBook(const HelpBook* book)
{
    storedHelpBook() = book;
}

const SupportConfiguration::ReportStringProvider& SupportConfiguration::additionalReportStringProvider()
{
    return storedProvider();
}

void SupportConfiguration::setAdditionalReportStringProvider(ReportStringProvider provider)
{
    storedProvider() = std::move(provider);
}

QString SupportConfiguration::additionalReportString()
{
    // Calling an empty std::function throws, hence the test.
    return storedProvider() ? storedProvider()() : QString();
}

const SupportConfiguration::Sections& SupportConfiguration::additionalSupportSections()
{
    return storedSections();
}

void SupportConfiguration::setAdditionalSupportSections(Sections sections)
{
    storedSections() = std::move(sections);
}

SupportSection* SupportConfiguration::section(const std::optional<QString>& identifier)
{
    if (!identifier)
        return nullptr;
    // Checked first, so an additional section with the same identifier cannot take the generic
    // one's place.
    if (*identifier == GenericSupportSection::identifierText)
        return &GenericSupportSection::shared();
    for (const std::shared_ptr<SupportSection>& section : storedSections()) {
        // Null entries are skipped. The list keeps ownership of the result, so replacing the
        // sections can leave the returned pointer dangling.
        if (section && section->identifier() == *identifier)
            return section.get();
    }
    return nullptr;
}

const std::optional<QList<SupportConfiguration::DateRange>>& SupportConfiguration::knownVacationDateRanges()
{
    return storedVacations();
}

void SupportConfiguration::setKnownVacationDateRanges(std::optional<QList<DateRange>> ranges)
{
    storedVacations() = std::move(ranges);
}

std::optional<SupportConfiguration::DateRange> SupportConfiguration::currentVacationDateRange()
{
    return vacationDateRange(QDateTime::currentDateTime(),
                             Debugging::arguments().contains(QStringLiteral("--debug-vacation-alert")));
}

std::optional<SupportConfiguration::DateRange> SupportConfiguration::vacationDateRange(const QDateTime& now,
                                                                                       bool debugArgument)
{
    const std::optional<QList<DateRange>>& ranges = storedVacations();
    if (!ranges)
        return std::nullopt;
    for (const DateRange& range : *ranges) {
        // Where ranges overlap, the earlier one in the list wins.
        if (range.first <= now && now < range.second)
            return range;
    }
    // Reached only when no range holds now, so a real vacation goes before the debug one. The list
    // may be empty, and constFirst() needs an element.
    if (debugArgument && !ranges->isEmpty())
        return ranges->constFirst();
    return std::nullopt;
}
