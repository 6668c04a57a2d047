/*
 * Builds a task from a program's path or name, resolves names to paths, and holds the setters
 * through which a run is configured and observed. Settings that shape the launch, such as the
 * environment and standard input, assert that the task is still idle, while the name, the queue
 * and the logging switch carry no such check. Most setters that signal do so only on a real
 * change, after the new value is stored, so a handler that reads the task sees the new value.
 */
#include "Spawnery/Spawnery.h"

#include "Spawnery/Spawnery+Queue.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Logging/HVFatalError.h"

#include <QDir>
#include <QMetaClassInfo>
#include <QMetaObject>
#include <QProcess>
#include <QStandardPaths>

#include <utility>

Spawnery::CancellationError::CancellationError() : HVError(QStringLiteral("The task was cancelled.")) {}

std::optional<Spawnery::Output> Spawnery::output(int rawValue)
{
    if (rawValue == 0)
        return Output::standard;
    if (rawValue == 1)
        return Output::error;
    return std::nullopt;
}

// Every task gets an id of its own and starts out with the process-wide queue, whose limit is 1;
// setQueue() gives it another.
Spawnery::Spawnery(QUrl executableURL, QStringList arguments, OutputSet collectedOutputs,
                   std::optional<int> preferredBufferSize, QObject* parent)
    : QObject(parent), m_arguments(std::move(arguments)), m_collectedOutputs(collectedOutputs),
      m_executableURL(std::move(executableURL)), m_id(QUuid::createUuid()),
      m_preferredBufferSize(preferredBufferSize), m_queue(Queue::shared())
{
}

Spawnery::Spawnery(const QString& executable, BinaryLocation location, const QString& applicationFolder,
                   QStringList arguments, OutputSet collectedOutputs, std::optional<int> preferredBufferSize,
                   QObject* parent)
    : Spawnery(QUrl::fromLocalFile(toolPath(executable, location, applicationFolder)), std::move(arguments),
               collectedOutputs, preferredBufferSize, parent)
{
}

Spawnery::~Spawnery()
{
    // The queue holds plain pointers to its tasks, so the task has to leave it before it is gone.
    // This frees its slot, or ends its wait with a refusal.
    if (m_queue)
        m_queue->unregisterTask(this);
    // The member is emptied before the call, so the function cannot be run a second time through
    // it.
    if (const std::function<void()> abandon = std::exchange(m_abandonRun, nullptr))
        abandon();
}

QString Spawnery::folder(BinaryLocation location, const QString& applicationFolder)
{
    // Programs on the system path have no single folder, so the result is empty and the
    // application folder is not needed.
    if (location == BinaryLocation::systemPath)
        return QString();
    if (applicationFolder.isEmpty())
        HVFatalError(QStringLiteral("The application has no executable folder."));
    switch (location) {
    case BinaryLocation::executableFolder:
        return QDir::cleanPath(applicationFolder);
    case BinaryLocation::libexecFolder:
        // cleanPath() resolves the "..": "/opt/app/bin" gives "/opt/app/libexec".
        return QDir::cleanPath(applicationFolder + QStringLiteral("/../libexec"));
    case BinaryLocation::systemPath:
        return QString();
    }
    return applicationFolder;
}

QString Spawnery::toolPath(const QString& executable, BinaryLocation location, const QString& applicationFolder)
{
    if (location == BinaryLocation::systemPath) {
        // A program that is not installed keeps its bare name, so that its
        // run fails to launch rather than starting something else.
        const QString found = QStandardPaths::findExecutable(executable);
        return found.isEmpty() ? executable : found;
    }
    if (applicationFolder.isEmpty())
        HVFatalError(QStringLiteral("The application has no executable folder."));
    switch (location) {
    case BinaryLocation::executableFolder:
        break;
    case BinaryLocation::libexecFolder:
        // The lookup in libexec is left to HVBundle; folder() is not used for it.
        return HVBundle::auxiliaryExecutablePath(executable, applicationFolder);
    case BinaryLocation::systemPath:
        break;
    }
    // For the executable folder "/opt/app/bin" and "tool" this gives "/opt/app/bin/tool";
    // filePath() returns an absolute name unchanged.
    return QDir(folder(location, applicationFolder)).filePath(executable);
}

QString Spawnery::idText() const
{
    return m_id.toString(QUuid::WithoutBraces).toUpper();
}

QString Spawnery::description() const
{
    // metaObject() is virtual, so a subclass with Q_OBJECT shows its own name. With a "Module"
    // class info the result reads "Module.Class" with the values filled in, otherwise just the
    // class name.
    const QMetaObject* meta = metaObject();
    const int index = meta->indexOfClassInfo("Module");
    const QString module = index >= 0 ? QString::fromLatin1(meta->classInfo(index).value()) : QString();
    const QString className = QString::fromLatin1(meta->className());
    return module.isEmpty() ? className : module + QLatin1Char('.') + className;
}

QString Spawnery::identification() const
{
    return QString::fromLatin1(metaObject()->className()) + QLatin1Char('_') + idText();
}

void Spawnery::setEnvironment(std::optional<QMap<QString, QString>> environment)
{
    // Checked before the comparison, so that even setting an equal value after the start trips the
    // assertion.
    HVAssert([&] { return m_state == State::idle; }, QStringLiteral("Cannot change environment after the task already started."));
    if (environment == m_environment)
        return;
    m_environment = std::move(environment);
    Q_EMIT environmentChanged();
}

void Spawnery::setCurrentWorkingDirectoryURL(std::optional<QUrl> url)
{
    HVAssert([&] { return m_state == State::idle; }, QStringLiteral("Cannot change environment after the task already started."));
    if (url == m_currentWorkingDirectoryURL)
        return;
    m_currentWorkingDirectoryURL = std::move(url);
    Q_EMIT currentWorkingDirectoryURLChanged();
}

void Spawnery::setStandardInputData(std::optional<QByteArray> data)
{
    HVAssert([&] { return m_state == State::idle; }, QStringLiteral("Cannot change the standard input after the task already started."));
    m_standardInputData = std::move(data);
}

void Spawnery::setAdditionallyProcessedOutputs(OutputSet outputs)
{
    HVAssert([&] { return m_state == State::idle; }, QStringLiteral("Cannot change the processed outputs after the task already started."));
    m_additionallyProcessedOutputs = outputs;
}

void Spawnery::setName(std::optional<QString> name)
{
    if (name == m_name)
        return;
    m_name = std::move(name);
    Q_EMIT nameChanged();
}

void Spawnery::setQueue(std::shared_ptr<Queue> queue)
{
    // A null queue is accepted: the task then holds no slot, and the destructor and
    // releaseQueueSlot() skip the queue.
    if (queue == m_queue)
        return;
    m_queue = std::move(queue);
    Q_EMIT queueChanged();
}

void Spawnery::releaseQueueSlot()
{
    // Acts only when a slot was kept, and clears the flag first, so a second call does nothing.
    // Unregistering also lets the queue admit waiting tasks.
    if (std::exchange(m_keptQueueSlot, false) && m_queue)
        m_queue->unregisterTask(this);
}

bool Spawnery::holdsQueueSlot() const
{
    return m_queue && m_queue->holdsSlot(this);
}

void Spawnery::setSuppressLogging(bool suppressLogging)
{
    if (suppressLogging == m_suppressLogging)
        return;
    m_suppressLogging = suppressLogging;
    Q_EMIT suppressLoggingChanged();
}

void Spawnery::setKeepsStandardInputOpen(bool keepsOpen)
{
    HVAssert([&] { return m_state == State::idle; }, QStringLiteral("Cannot change environment after the task already started."));
    m_keepsStandardInputOpen = keepsOpen;
}

bool Spawnery::writeToStandardInput(const QByteArray& bytes)
{
    if (!m_process || !m_keepsStandardInputOpen || m_standardInputClosed)
        return false;
    // True means that QProcess took all the bytes into its buffer, not that the program has read
    // them. An error gives -1, which never equals the size.
    return m_process->write(bytes) == bytes.size();
}

void Spawnery::closeStandardInput()
{
    if (!m_process || !m_keepsStandardInputOpen || m_standardInputClosed)
        return;
    // From here on writeToStandardInput() refuses further bytes and a second close does nothing.
    // closeWriteChannel() still delivers what is buffered before the program sees the end of its
    // input.
    m_standardInputClosed = true;
    m_process->closeWriteChannel();
}

void Spawnery::setCustomError(std::optional<CustomError> customError)
{
    // Stored without a comparison, so every call signals, even with the same error.
    m_customError = std::move(customError);
    Q_EMIT customErrorChanged();
}

void Spawnery::setState(State state)
{
    // Observers hear of transitions only; setting the current state again, for instance queued
    // while already queued, stays silent.
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void Spawnery::setError(std::optional<ExecutionError> error)
{
    if (error == m_error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void Spawnery::clearCollectedOutput()
{
    // Leaves the launch date alone, so lines collected afterwards still count their time from the
    // launch when there is one.
    m_collectedLines.clear();
    Q_EMIT collectedLinesChanged();
}
