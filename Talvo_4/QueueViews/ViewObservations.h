#pragma once

#include "HVCore/Concurrency/Observable.h"

#include <QList>

// The observations a view keeps of its models, ended together when the view
// goes or follows another model (an observation's action must never run for
// a view that is gone).
class ViewObservations final
{
public:
    ViewObservations() = default;
    ~ViewObservations() { cancel(); }
    ViewObservations(const ViewObservations&) = delete;
    ViewObservations& operator=(const ViewObservations&) = delete;

    ViewObservations& operator<<(HV::Observable::Observation observation)
    {
        m_observations.append(std::move(observation));
        return *this;
    }

    void cancel()
    {
        for (const HV::Observable::Observation& observation : std::as_const(m_observations))
            observation.cancel();
        m_observations.clear();
    }

private:
    QList<HV::Observable::Observation> m_observations;
};
