#pragma once

#include "TalvoKit/Conversion/ConversionTaskQueue.h"
#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Presets/VideoPreset.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/Queue/IntakeReport.h"
#include "TalvoKit/Queue/TaskSupport.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Logging/HVError.h"
#include "HVCore/tests/ScopedHook.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>

#include <exception>
#include <memory>
#include <optional>

// What the queue's tests share: waiting on a condition, an error in words,
// where the files of a report landed, and a queue of two at a time.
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

// The queue, emptied of earlier tests' groups, runs two conversions at a
// time on a task queue of its own, and every video conversion is built by
// a `Builder` of its first file and its destination; the hooks are put
// back when it goes. `emptied()` says whether the earlier groups left.
template<typename Builder>
class TwoAtATime final
{
public:
    TwoAtATime()
    {
        for (const auto& existing : ConversionQueue::shared().groups())
            existing->removeAllFiles();
        m_emptied = waitUntil([] { return ConversionQueue::shared().groups().isEmpty(); });
        TalvoKitSettings::kit().setMaxNumberOfConcurrentConversions(2);
        TaskSupport::recreateQueue();
        m_chooser.emplace(&ConversionTaskQueue::setChooser, &TaskSupport::queue);
        m_builders.emplace(&VideoPreset::setVideoFilesBuilderFactory,
                           [](VideoPreset&, const VideoPreset::MediaFiles& files, const GroupCustomizations&,
                              const QUrl& destination) {
                               return std::make_unique<Builder>(files.first()->url().toLocalFile(),
                                                                destination.toLocalFile());
                           });
    }
    bool emptied() const { return m_emptied; }

private:
    bool m_emptied = false;
    std::optional<ScopedHook<ConversionTaskQueue::Chooser>> m_chooser;
    std::optional<ScopedHook<VideoPreset::VideoFilesBuilderFactory>> m_builders;
};

} // namespace QueueTesting
