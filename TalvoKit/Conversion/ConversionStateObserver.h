#pragma once

#include "TalvoKit/Conversion/Conversion.h"

#include "HVCore/Application/ProcessorWithUIResponse.h"

#include <QPointer>
#include <QUuid>

// A conversion's change of state, for the interface's announcements: the
// conversion by identity, the state it had when the notice was posted, and a
// new identity of its own.
struct ConversionStateNotice final
{
    ConversionStateNotice(Conversion* conversion, Conversion::State state)
        : conversion(conversion), state(state), id(QUuid::createUuid())
    {
    }

    QPointer<Conversion> conversion;
    Conversion::State state;
    QUuid id;

    bool operator==(const ConversionStateNotice& other) const
    {
        return conversion.data() == other.conversion.data() && state == other.state && id == other.id;
    }
};

inline size_t qHash(const ConversionStateNotice& notice, size_t seed = 0)
{
    return qHashMulti(seed, static_cast<const void*>(notice.conversion.data()), int(notice.state), notice.id);
}

// Receives a notice for every change of a conversion's state; acknowledged
// with an empty answer.
class ConversionStateObserver final : public ProcessorWithUIResponse<ConversionStateNotice, void>
{
    Q_OBJECT

public:
    using RequestPayload = ConversionStateNotice;

    static ConversionStateObserver& shared();

private:
    ConversionStateObserver() = default;
};
