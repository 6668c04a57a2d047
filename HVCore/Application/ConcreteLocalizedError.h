#pragma once

#include "HVCore/Logging/HVError.h"

#include <optional>

// A ready-made error for code that has only texts to report.
class ConcreteLocalizedError final : public HVError
{
public:
    explicit ConcreteLocalizedError(QString errorDescription,
                                    std::optional<QString> failureReason = std::nullopt);

    QString errorDescription() const override;
    std::optional<QString> failureReason() const override;

    // The description as stored; absent only after it was cleared.
    const std::optional<QString>& storedErrorDescription() const { return m_errorDescription; }
    void setErrorDescription(std::optional<QString> description) { m_errorDescription = std::move(description); }
    void setFailureReason(std::optional<QString> reason) { m_failureReason = std::move(reason); }

private:
    std::optional<QString> m_errorDescription;
    std::optional<QString> m_failureReason;
};
