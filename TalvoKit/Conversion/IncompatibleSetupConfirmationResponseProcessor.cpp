#include "TalvoKit/Conversion/IncompatibleSetupConfirmationResponseProcessor.h"

IncompatibleSetupConfirmationResponseProcessor& IncompatibleSetupConfirmationResponseProcessor::shared()
{
    // Lives for the whole run: askers may wait on it until the end.
    static auto* const processor = new IncompatibleSetupConfirmationResponseProcessor();
    return *processor;
}
