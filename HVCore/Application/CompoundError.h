#pragma once

#include "HVCore/Application/AlertError.h"

#include <QList>

// Several errors reported together, each wrapped for an alert, in the order
// given. Its own description is the wrapped descriptions, one a line.
class CompoundError final : public HVError
{
public:
    explicit CompoundError(const QList<std::exception_ptr>& errors);

    const QList<AlertError>& errors() const { return m_errors; }

    QString errorDescription() const override;

private:
    QList<AlertError> m_errors;
};
