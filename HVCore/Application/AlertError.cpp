/*
 * Gets an alert's texts out of a stored exception pointer by rethrowing it and letting the catch
 * clauses sort it by type. Each text accessor repeats the rethrow and keeps one field; the
 * comparison does it once per side and compares the fields.
 */
#include "HVCore/Application/AlertError.h"

#include "HVCore/Localization/Localized.h"

namespace {

struct Texts final
{
    QString description;
    std::optional<QString> failureReason;
    std::optional<QString> recoverySuggestion;
};

QString genericDescription()
{
    return Localized(QStringLiteral("The operation couldn't be completed."));
}

Texts textsOf(const std::exception_ptr& error)
{
    // Rethrowing a null pointer is undefined, so an empty error gets the generic sentence here.
    if (!error)
        return {genericDescription(), std::nullopt, std::nullopt};
    try {
        // Clauses are tried in order, so an HVError keeps its reason and suggestion even if it is
        // also a std::exception. A wrapped AlertError matches there too and passes on the texts of
        // its inner error.
        std::rethrow_exception(error);
    } catch (const HVError& ours) {
        return {ours.errorDescription(), ours.failureReason(), ours.recoverySuggestion()};
    } catch (const std::exception& other) {
        const QString message = QString::fromUtf8(other.what());
        return {message.isEmpty() ? genericDescription() : message, std::nullopt, std::nullopt};
    } catch (...) {
        return {genericDescription(), std::nullopt, std::nullopt};
    }
}

bool sameText(const std::optional<QString>& first, const std::optional<QString>& second)
{
    // An absent text equals only another absent one, not an empty string.
    if (!first || !second)
        return !first && !second;
    // Composed and decomposed spellings match: U+00E9 equals "e" followed by U+0301.
    return first->normalized(QString::NormalizationForm_C) == second->normalized(QString::NormalizationForm_C);
}

} // namespace

AlertError::AlertError(std::exception_ptr error) : m_underlyingError(std::move(error)) {}

QString AlertError::errorDescription() const
{
    return textsOf(m_underlyingError).description;
}

std::optional<QString> AlertError::failureReason() const
{
    return textsOf(m_underlyingError).failureReason;
}

std::optional<QString> AlertError::recoverySuggestion() const
{
    return textsOf(m_underlyingError).recoverySuggestion;
}

bool AlertError::operator==(const AlertError& other) const
{
    const Texts mine = textsOf(m_underlyingError);
    const Texts theirs = textsOf(other.m_underlyingError);
    return sameText(mine.description, theirs.description) && sameText(mine.failureReason, theirs.failureReason)
           && sameText(mine.recoverySuggestion, theirs.recoverySuggestion);
}
