#pragma once

#include "TalvoTools/PrintedForms.h"

#include "HVCore/Logging/HVError.h"

#include <QStringList>

// The argument error of the helper's actions that take a JSON payload:
// arugmentParsing with every word the action received (the case keeps the
// name the application's side knows).
class PayloadArgumentError final : public HVError
{
public:
    static PayloadArgumentError arugmentParsing(QStringList arguments) { return PayloadArgumentError(std::move(arguments)); }

    const QStringList& arguments() const { return m_arguments; }
    QString errorDescription() const override
    {
        return PrintedForms::errorCase(QStringLiteral("arugmentParsing"), PrintedForms::list(m_arguments));
    }

private:
    explicit PayloadArgumentError(QStringList arguments) : m_arguments(std::move(arguments)) {}

    QStringList m_arguments;
};
