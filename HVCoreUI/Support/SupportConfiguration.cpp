#include "HVCoreUI/Support/SupportConfiguration.h"

namespace {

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
    return storedProvider() ? storedProvider()() : QString();
}
