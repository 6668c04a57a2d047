#pragma once

#include "HVCore/Logging/HVError.h"

#include <exception>
#include <optional>

// Wraps one error of any kind and answers the three texts an alert shows:
// our own errors give their own texts; any other exception gives its message
// (or a generic sentence) and no reason or suggestion. The texts are read
// from the wrapped error anew on every call.
class AlertError final : public HVError
{
public:
    // Wraps the error being handled or any stored one, typically
    // `AlertError(std::current_exception())` in a catch block.
    explicit AlertError(std::exception_ptr error);

    // Wraps a copy of an error value.
    template<typename Error>
        requires std::derived_from<Error, std::exception> && (!std::same_as<Error, std::exception_ptr>)
    static AlertError wrapping(const Error& error)
    {
        return AlertError(std::make_exception_ptr(error));
    }

    QString errorDescription() const override;
    std::optional<QString> failureReason() const override;
    std::optional<QString> recoverySuggestion() const override;

    const std::exception_ptr& underlyingError() const { return m_underlyingError; }

    // Equal when the three texts are: both absent, or both present and
    // canonically equivalent.
    bool operator==(const AlertError& other) const;

private:
    std::exception_ptr m_underlyingError;
};
