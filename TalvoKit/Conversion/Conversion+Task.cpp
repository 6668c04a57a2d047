#include "TalvoKit/Conversion/Conversion.h"

#include "TalvoKit/Conversion/ConversionTaskQueue.h"
#include "TalvoKit/Conversion/OutputWorkFolder.h"
#include "TalvoKit/Conversion/SourcePins.h"

#include <QPointer>

#include <algorithm>

QCoro::Task<Conversion::BuiltTask> Conversion::buildTask(std::shared_ptr<ConversionPreset> preset, MediaFiles files,
                                                         GroupCustomizations customizations, QUrl destinationURL,
                                                         bool forceStart, QHash<const MediaFile*, QString> sourcePaths)
{
    std::unique_ptr<ArgumentBuilder> builder = preset->createArgumentBuilder(files, customizations, destinationURL);
    builder->setSourcePaths(std::move(sourcePaths));
    auto building = builder->buildArguments();
    QStringList arguments = co_await building; // the builder's error goes to the caller unchanged
    std::unique_ptr<Spawnery> task = builder->conversionType().create(std::move(arguments));
    if (std::optional<QByteArray> input = builder->standardInput())
        task->setStandardInputData(std::move(input));
    task->setMemoryNeed(builder->memoryNeed());
    // A forced conversion runs at once: its task waits in no queue at all.
    if (forceStart)
        task->setQueue(nullptr);
    else
        task->setQueue(ConversionTaskQueue::queue(*task, files));
    co_return BuiltTask{std::move(task), builder->subtitleFileLosses()};
}

QCoro::Task<std::unique_ptr<Spawnery>> Conversion::createTask(std::shared_ptr<ConversionPreset> preset, MediaFiles files,
                                                              GroupCustomizations customizations, QUrl destinationURL,
                                                              bool forceStart)
{
    auto building = buildTask(std::move(preset), std::move(files), std::move(customizations),
                              std::move(destinationURL), forceStart);
    BuiltTask built = co_await building;
    co_return std::move(built.task);
}

QCoro::Task<std::shared_ptr<Conversion>> Conversion::create(std::shared_ptr<ConversionPreset> preset, MediaFiles files,
                                                            GroupCustomizations customizations, QUrl destinationURL,
                                                            bool forceStart)
{
    std::shared_ptr<Conversion> conversion(new Conversion(preset, files, customizations, forceStart));
    // The task reads the sources it will hold once it launches (none where
    // it writes over its input), and writes where the work folder will be.
    const bool writesOverInput = std::any_of(files.cbegin(), files.cend(), [&](const std::shared_ptr<MediaFile>& file) {
        return file && file->url() == destinationURL;
    });
    conversion->m_sourcePins = std::make_unique<SourcePins>(conversion->m_workKey, writesOverInput ? MediaFiles() : files);
    conversion->m_taskReadsSourceLinks = !conversion->m_sourcePins->paths().isEmpty();
    auto building = buildTask(preset, files, customizations, conversion->handedWriterURL(destinationURL), forceStart,
                              conversion->m_sourcePins->paths());
    BuiltTask built = co_await building;
    conversion->m_task = std::move(built.task);
    conversion->m_subtitleFileLosses = std::move(built.subtitleFileLosses);
    conversion->m_destinationURL = std::move(destinationURL);
    co_return conversion;
}

QCoro::Task<> Conversion::_recreateTask(bool start)
{
    const QPointer<Conversion> self(this);
    const QHash<const MediaFile*, QString> sourcePaths =
        m_sourcePins ? m_sourcePins->paths() : QHash<const MediaFile*, QString>();
    auto building = buildTask(m_preset, m_files, m_customizations, handedWriterURL(m_destinationURL), m_forceStart,
                              sourcePaths);
    BuiltTask built = co_await building; // on failure the old task stays
    if (!self)
        co_return;
    m_taskReadsSourceLinks = !sourcePaths.isEmpty();
    // The previous task has ended; it is replaced, not stopped.
    m_task = std::move(built.task);
    m_subtitleFileLosses = std::move(built.subtitleFileLosses);
    m_endedTask = nullptr;
    Q_EMIT taskChanged();
    _observeTask();
    if (start)
        m_task->start();
}

void Conversion::stopObservingTask()
{
    for (const QMetaObject::Connection& observation : std::as_const(m_observations))
        disconnect(observation);
    m_observations.clear();
}

void Conversion::_observeTask()
{
    stopObservingTask();
    Spawnery* const task = m_task.get();
    // The slot is held from the launch until the output is finished, so that
    // no more conversions hold a claimed name, or count as running, than the
    // queue's limit.
    task->setKeepsQueueSlotAfterSuccess(true);
    task->setLaunchPreparation([self = QPointer<Conversion>(this)] {
        if (self)
            self->_claimDestination();
    });
    // Every change of the task's state runs the update as a job of its own;
    // it reads the task's state and error itself.
    m_observations.append(connect(task, &Spawnery::stateChanged, this, [this] {
        QMetaObject::invokeMethod(this, [this] { _updateState(); }, Qt::QueuedConnection);
    }));
    m_observations.append(connect(task, &Spawnery::progressChanged, this, [this](double progress) {
        _updateProgress(progress);
    }));
}
