#pragma once

#include "TalvoKit/Conversion/IncompatibleSetupConfirmationRequest.h"

#include "HVCore/Application/ProcessorWithUIResponse.h"

// Asks whether a conversion goes on with a setup it cannot honour (subtitle
// tracks that must be skipped, a crop with a copied video stream, an
// unreadable external subtitle file). Answer true to go on.
class IncompatibleSetupConfirmationResponseProcessor final
    : public ProcessorWithUIResponse<IncompatibleSetupConfirmationRequest, bool>
{
    Q_OBJECT

public:
    // The one processor of the process, made on first use; never destroyed.
    static IncompatibleSetupConfirmationResponseProcessor& shared();

private:
    IncompatibleSetupConfirmationResponseProcessor() = default;
};
