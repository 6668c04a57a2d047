#pragma once

#include "HVCore/Logging/HVError.h"

#include <QString>
#include <QStringList>

// A value could not be read from (or written to) one of its exchanged forms:
// a coded property-list or JSON container, or a payload text. Carries what
// kind of fault it was, where in the container it lies and a developer text.
class CodingError final : public HVError
{
public:
    enum class Kind {
        typeMismatch, // an entry holds a value of another kind
        keyNotFound,  // a required entry is missing
        dataCorrupted, // the entry is there but its value is unusable
        invalidValue, // the payload itself cannot be read
    };

    CodingError(Kind kind, QStringList codingPath, QString debugDescription);

    Kind kind() const { return m_kind; }
    // The keys leading to the faulty entry, outermost first.
    const QStringList& codingPath() const { return m_codingPath; }
    const QString& debugDescription() const { return m_debugDescription; }

    QString errorDescription() const override;

private:
    Kind m_kind;
    QStringList m_codingPath;
    QString m_debugDescription;
};
