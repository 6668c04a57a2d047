#pragma once

#include "HVCore/Logging/HVError.h"

// A crop that cannot be applied to the frame it is meant for.
class CropError final : public HVError
{
public:
    enum class Reason {
        emptyArea,    // nothing is left after rounding the size
        outsideFrame, // the area reaches beyond the frame
    };

    explicit CropError(Reason reason) : m_reason(reason) {}

    Reason reason() const { return m_reason; }
    QString errorDescription() const override;

private:
    Reason m_reason;
};
