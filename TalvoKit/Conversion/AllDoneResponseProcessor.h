#pragma once

#include "HVCore/Application/ProcessorWithUIResponse.h"

#include <QUuid>

// The payload: a new identity and how many of the queue's conversions had
// failed when it was done (a failure the interface must not hide by
// quitting). Creating one logs "Creating all done notification." with the
// call stack.
struct AllDoneNotification final
{
    explicit AllDoneNotification(qint64 numberOfFailedConversions = 0);

    QUuid id;
    qint64 numberOfFailedConversions = 0;

    bool operator==(const AllDoneNotification&) const = default;
};

inline size_t qHash(const AllDoneNotification& notification, size_t seed = 0)
{
    return qHash(notification.id, seed);
}

// The notice that no conversion waits or runs any longer; the interface runs
// the end-of-queue actions and acknowledges it.
class AllDoneResponseProcessor final
    : public ProcessorWithUIResponse<AllDoneNotification, void>
{
    Q_OBJECT

public:
    using AllDone = AllDoneNotification;

    static AllDoneResponseProcessor& shared();

private:
    AllDoneResponseProcessor() = default;
};
