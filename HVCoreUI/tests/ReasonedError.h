#pragma once

#include "HVCore/Logging/HVError.h"

#include <optional>

// An error with a description and, when given, a failure reason, as alerts
// show them.
class ReasonedError final : public HVError
{
public:
    ReasonedError(QString description, std::optional<QString> reason)
        : HVError(std::move(description)), m_reason(std::move(reason))
    {
    }
    std::optional<QString> failureReason() const override { return m_reason; }

private:
    std::optional<QString> m_reason;
};
