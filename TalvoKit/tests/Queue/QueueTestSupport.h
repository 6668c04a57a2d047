#pragma once

#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/Queue/IntakeReport.h"

#include "HVCore/Logging/HVError.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>

#include <exception>

// What the queue's tests share: waiting on a condition, an error in words,
// and where the files of a report landed.
namespace QueueTesting {

template<typename Condition>
bool waitUntil(Condition condition, int milliseconds = 60000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

inline QString describe(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HVError& hvError) {
        return hvError.errorDescription();
    } catch (...) {
        return QStringLiteral("?");
    }
}

// "file -> group" for every file the report added, in its order.
inline QStringList placements(const IntakeReport& report)
{
    QStringList result;
    for (const std::shared_ptr<MediaFile>& file : report.addedFiles) {
        for (const std::shared_ptr<ConversionGroup>& group : ConversionQueue::shared().groups()) {
            if (group->files().contains(file))
                result.append(file->url().fileName() + QStringLiteral(" -> ") + group->name());
        }
    }
    return result;
}

} // namespace QueueTesting
