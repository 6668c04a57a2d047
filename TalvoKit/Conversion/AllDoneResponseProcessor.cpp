/*
 * Gives a newly built notice a random identity, so two with equal counts still compare unequal,
 * and supplies the one shared processor.
 */
#include "TalvoKit/Conversion/AllDoneResponseProcessor.h"

#include "HVCore/Logging/HVLog.h"

AllDoneNotification::AllDoneNotification(qint64 numberOfFailedConversions)
    : id(QUuid::createUuid()), numberOfFailedConversions(numberOfFailedConversions)
{
    HVLogStacktrace("Creating all done notification.");
}

AllDoneResponseProcessor& AllDoneResponseProcessor::shared()
{
    static auto* const processor = new AllDoneResponseProcessor();
    return *processor;
}
