#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class HelpBook;
class SupportSection;

// What the support window and its reports take from the application: its
// help book, the extra text (the settings summary) every report carries,
// sections of its own beside the generic one, and the known vacations of
// the maker's support desk. The application fills it at start-up; nothing
// is stored. Main thread.
class SupportConfiguration final
{
public:
    SupportConfiguration() = delete;

    static const HelpBook* helpBook();
    static void setHelpBook(const HelpBook* book);

    // Asked each time a report is made; none adds nothing.
    using ReportStringProvider = std::function<QString()>;
    static const ReportStringProvider& additionalReportStringProvider();
    static void setAdditionalReportStringProvider(ReportStringProvider provider);
    // The provider's text, or empty without one.
    static QString additionalReportString();

    // Listed after the generic report, in this order.
    using Sections = QList<std::shared_ptr<SupportSection>>;
    static const Sections& additionalSupportSections();
    static void setAdditionalSupportSections(Sections sections);
    // The generic section for its identifier, else the first additional
    // section with it; none for none.
    static SupportSection* section(const std::optional<QString>& identifier);

    // Half-open: from the first moment of a vacation to the first after it.
    using DateRange = std::pair<QDateTime, QDateTime>;
    // By default one range, 26 July 2026 to 6 August 2026, from midnight
    // in the user's time zone.
    static const std::optional<QList<DateRange>>& knownVacationDateRanges();
    static void setKnownVacationDateRanges(std::optional<QList<DateRange>> ranges);
    // The first range that holds now; with "--debug-vacation-alert" among
    // the launch arguments and none holding now, the first range.
    static std::optional<DateRange> currentVacationDateRange();
    static std::optional<DateRange> vacationDateRange(const QDateTime& now, bool debugArgument);
};
