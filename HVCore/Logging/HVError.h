#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>
#include <utility>

// Base of every error value the system throws. Carries a user-facing
// description; the optional reason and suggestion complete an alert.
class HVError : public std::exception
{
public:
    HVError() = default;
    explicit HVError(QString description) : m_description(std::move(description)) {}
    ~HVError() override = default;

    // The user-facing sentence that describes what went wrong.
    virtual QString errorDescription() const { return m_description; }
    virtual std::optional<QString> failureReason() const { return std::nullopt; }
    virtual std::optional<QString> recoverySuggestion() const { return std::nullopt; }

    const char* what() const noexcept override;

private:
    QString m_description;
    mutable QByteArray m_what;
};
