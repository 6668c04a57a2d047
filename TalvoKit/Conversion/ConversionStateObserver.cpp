/*
 * Makes the process-wide observer on first use and never deletes it.
 */
#include "TalvoKit/Conversion/ConversionStateObserver.h"

ConversionStateObserver& ConversionStateObserver::shared()
{
    static auto* const processor = new ConversionStateObserver();
    return *processor;
}
