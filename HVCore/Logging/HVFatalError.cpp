/*
 * Ends the process in a fixed order, with HVFatalErrorAt as the meeting point of the other entry
 * points. The failure text is built once, logged with the call stack and handed to the observers.
 * Only then does it go to standard error, followed by abort().
 */
#include "HVCore/Logging/HVFatalError.h"

#include <QCoreApplication>
#include <QList>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Libraries are loaded by the thread that starts the process.
const std::thread::id s_mainThreadIdentifier = std::this_thread::get_id();

QList<std::shared_ptr<HVFatalErrorObserver>>& observers()
{
    static QList<std::shared_ptr<HVFatalErrorObserver>> list;
    return list;
}

void tellObservers(const QString& failureText)
{
    const auto pass = [failureText] {
        for (const std::shared_ptr<HVFatalErrorObserver>& observer : observers())
            observer->fatalErrorOccurred(failureText);
    };
    // A blocking queued call from the main thread to itself would never return, and without an
    // application object there is no receiver, so both cases run the pass directly.
    if (HV::Internal::isMainThread() || !QCoreApplication::instance()) {
        pass();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), pass, Qt::BlockingQueuedConnection);
}

} // namespace

bool HV::Internal::isMainThread()
{
    return std::this_thread::get_id() == s_mainThreadIdentifier;
}

QString HV::Internal::failureText(const QString& message, const HVLogLocation& location)
{
    return QStringLiteral("HVFatalError: [") + location.file.section(QLatin1Char('/'), -1) + QLatin1Char(':')
           + QString::number(location.line) + QLatin1Char(' ') + location.method + QStringLiteral("] ") + message;
}

void HVFatalErrorObservation::addObserver(std::shared_ptr<HVFatalErrorObserver> observer)
{
    // A null observer is dropped here because the pass calls each entry unchecked; one added twice
    // is told twice.
    if (observer)
        observers().append(std::move(observer));
}

void HVFatalError(const QString& message, std::source_location location)
{
    HVFatalErrorAt(message, HVLogLocation::from(location));
}

void HVFatalErrorAt(const QString& message, const HVLogLocation& location)
{
    const QString text = HV::Internal::failureText(message, location);
    HVLogStacktrace(text);
    tellObservers(text);
    // abort() does not flush stdio buffers, so a log entry still held in stdout would be lost
    // without this.
    std::fflush(stdout);
    std::fprintf(stderr, "Fatal error: %s\n", text.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

void HVAssertMainThread(const QString& message)
{
#ifndef NDEBUG
    if (!HV::Internal::isMainThread())
        HVFatalErrorAt(message, HVLogLocation{QStringLiteral("HVAssertMainThread"), QString::fromUtf8(__FILE__), __LINE__});
#else
    Q_UNUSED(message);
#endif
}
