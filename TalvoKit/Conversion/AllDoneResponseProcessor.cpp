#include "TalvoKit/Conversion/AllDoneResponseProcessor.h"

#include "HVCore/Logging/HVLog.h"

AllDoneNotification::AllDoneNotification() : id(QUuid::createUuid())
{
    HVLogStacktrace("Creating all done notification.");
}

AllDoneResponseProcessor& AllDoneResponseProcessor::shared()
{
    static auto* const processor = new AllDoneResponseProcessor();
    return *processor;
}
