#pragma once

#include "HVCore/Logging/HVError.h"

// Thrown into an asker whose wait for the user's answer was cancelled through
// its stop token. Its question has left the processor's queue by then.
class UIResponseCancelledError final : public HVError
{
public:
    UIResponseCancelledError();
};
