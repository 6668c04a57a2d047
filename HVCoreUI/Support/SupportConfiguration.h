#pragma once

#include <QString>

#include <functional>

class HelpBook;

// What the support window and its reports take from the application: its
// help book and the extra text (the settings summary) every report carries.
// The application fills it at start-up. Main thread.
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
};
