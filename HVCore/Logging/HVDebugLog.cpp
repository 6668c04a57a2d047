/*
 * Decides whether logging is on and sends standard output and standard error to the log file. The
 * decision is made once, from the debug launch argument or else the stored setting; switching
 * logging by hand or changing the proxy replaces it. In debug mode the output stays where the
 * process was started. File-level state tracks the open stream, the redirection and the session
 * header, and an installed proxy takes over the queries and file operations.
 */
#include "HVCore/Logging/HVDebugLog.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Logging/Debugging.h"
#include "HVCore/Logging/HVFatalError.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Kept apart from standard output, which gets its own duplicate of the descriptor: closing this
// stream doesn't close that one.
FILE* s_logFileStream = nullptr;
bool s_isLogRedirected = false;
// Whether the file that standard output goes to holds a session header of
// this run; a file left by clearing the log while logging is off has none.
bool s_sessionHeaderWritten = false;
std::shared_ptr<HVDebugLogProxy> s_logProxy;

// One object serves every header line and each call overwrites its line number, so a caller that
// keeps a location must copy it.
const HVLogLocation& sessionLocation(int line)
{
    static HVLogLocation location{QStringLiteral("HVDebugLog::startNewSession"), QString::fromUtf8(__FILE__), 0};
    location.line = line;
    return location;
}

// The fixed en_US locale keeps the header the same in any user language. On an ICU failure the
// date is empty and the header shows "[]".
QString headerDate()
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateFormat> formatter(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kShort, icu::DateFormat::kShort, icu::Locale("en_US")));
    if (!formatter)
        return QString();
    icu::UnicodeString text;
    formatter->format(icu::Calendar::getNow(), text, status);
    if (U_FAILURE(status))
        return QString();
    // Both sides hold UTF-16 units; the QString copies them, so it outlives the ICU buffer.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

void deleteLogFile()
{
    QFile::remove(HVDebugLog::logFileURL());
}

} // namespace

const TypedKey<bool>& HVDebugLog::loggingEnabledKey()
{
    static const TypedKey<bool> key(QStringLiteral("HVLoggingEnabled"), false);
    return key;
}

bool HVDebugLog::isLoggingDecided()
{
    return HV::Internal::isLoggingDecided;
}

// Only reads the flag: unlike isLoggingEnabled(), it neither triggers the decision nor asks the
// proxy.
bool HVDebugLog::isLoggingActive()
{
    return HV::Internal::isLoggingActive;
}

void HVDebugLog::prepareLogging()
{
    decideLoggingIfNeeded();
}

void HVDebugLog::decideLoggingIfNeeded()
{
    if (HV::Internal::isLoggingDecided)
        return;
    if (Debugging::isRunningInDebugMode()) {
        HV::Internal::isLoggingDecided = true;
        HV::Internal::isLoggingActive = true;
        return;
    }
    // Decided before the setting is read: a log call made meanwhile finds
    // logging off and writes nothing.
    HV::Internal::isLoggingDecided = true;
    // Not reached in debug mode, where the first decision may come from any thread.
    if (!HV::Internal::isMainThread())
        HVFatalError(QStringLiteral("Logging is first decided on the main thread; start the core library there."));
    HV::Internal::isLoggingActive = SettingsManager::shared().value(loggingEnabledKey());
    // The flag is already set here, so the session header written below counts as logged while
    // active.
    if (HV::Internal::isLoggingActive) {
        openLogFile();
        startNewSession();
    }
}

void HVDebugLog::openLogFile()
{
    const QString path = logFileURL();
    if (!QFile::exists(path)) {
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.commit();
    }
    // When the log is reopened, the previous stream is closed first so its descriptor doesn't
    // leak.
    if (s_logFileStream) {
        std::fclose(s_logFileStream);
        s_logFileStream = nullptr;
    }
    // The log's name is fixed: a link planted at it is never followed.
    const int logDescriptor =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    s_logFileStream = logDescriptor >= 0 ? ::fdopen(logDescriptor, "a+") : nullptr;
    if (!s_logFileStream) {
        // A failed fdopen() doesn't take ownership of the descriptor, so it is closed by hand.
        if (logDescriptor >= 0)
            ::close(logDescriptor);
        return;
    }
    // Text still buffered belongs to the old target and must leave before the descriptors are
    // switched.
    std::fflush(stdout);
    std::fflush(stderr);
    const int descriptor = fileno(s_logFileStream);
    dup2(descriptor, STDOUT_FILENO);
    dup2(descriptor, STDERR_FILENO);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    s_isLogRedirected = true;
    s_sessionHeaderWritten = false;
}

void HVDebugLog::startNewSession()
{
    ApplicationSetup& setup = ApplicationSetup::shared();
    HVLogAt([] { return QStringLiteral("\n\n\n============== Starting a new session [") + headerDate() + QStringLiteral("] =============="); },
            sessionLocation(__LINE__));
    HVLogAt([] { return QStringLiteral("Application: ") + ApplicationSetup::processName(); }, sessionLocation(__LINE__));
    HVLogAt([&] {
        return QStringLiteral("Version: ") + setup.applicationVersionNumber() + QLatin1Char('[') + setup.applicationBuildNumber()
               + QLatin1Char(']');
    },
            sessionLocation(__LINE__));
    HVLogAt(QString(), sessionLocation(__LINE__));
    // A header written to the terminal doesn't count, since the flag speaks only for the file.
    if (s_isLogRedirected)
        s_sessionHeaderWritten = true;
}

bool HVDebugLog::isLoggingEnabled()
{
    if (s_logProxy)
        return s_logProxy->isLoggingEnabled();
    decideLoggingIfNeeded();
    return HV::Internal::isLoggingActive;
}

void HVDebugLog::setLoggingEnabled(bool enabled)
{
    if (s_logProxy) {
        s_logProxy->setLoggingEnabled(enabled);
        HV::Internal::isLoggingActive = enabled;
        return;
    }
    // Compared before the flag is overwritten; setting the same value again stores it but sends no
    // signal.
    const bool changed = enabled != HV::Internal::isLoggingActive;
    HV::Internal::isLoggingActive = enabled;
    HV::Internal::isLoggingDecided = true;
    // Switched on after a launch without logging, this opens the file and writes a header.
    // Switched off and on again, it does neither. After a clear while logging was off, the file is
    // already open and only the header is added.
    if (enabled && (!s_isLogRedirected || !s_sessionHeaderWritten)) {
        if (!Debugging::isRunningInDebugMode() && !s_isLogRedirected)
            openLogFile();
        startNewSession();
    }
    // Runs from the event loop, so listeners and the settings store are reached only after this
    // call has returned.
    QTimer::singleShot(0, &notifier(), [changed, enabled] {
        if (changed)
            Q_EMIT notifier().debugLoggingStatusDidChange();
        SettingsManager::shared().setValue(loggingEnabledKey(), enabled);
    });
}

QString HVDebugLog::logFileURL()
{
    if (s_logProxy)
        return s_logProxy->logFileURL();
    // The set-up is reached before the path is made: reaching it first may
    // start the core library, whose logging asks for this very path.
    const ApplicationSetup& setup = ApplicationSetup::shared();
    // Made once per process; later calls neither rebuild the path nor create the folder again.
    static const QString path = [&setup] {
        const QString identifier = setup.applicationIdentifier();
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/')
                               + identifier + QStringLiteral("/Logs");
        QDir().mkpath(folder);
        return folder + QLatin1Char('/') + identifier + QStringLiteral(".log");
    }();
    return path;
}

void HVDebugLog::clearLog()
{
    if (s_logProxy) {
        s_logProxy->clearLog();
        return;
    }
    // Without an open stream no output needs moving, so removing the file is enough.
    if (!s_logFileStream) {
        deleteLogFile();
        return;
    }
    std::fflush(stdout);
    std::fclose(s_logFileStream);
    s_logFileStream = nullptr;
    deleteLogFile();
    s_isLogRedirected = false;
    s_sessionHeaderWritten = false;
    if (Debugging::isRunningInDebugMode()) {
        if (HV::Internal::isLoggingActive)
            startNewSession();
        return;
    }
    // Standard output and standard error still point at the deleted file;
    // they move to a new one whether or not logging is on.
    openLogFile();
    if (HV::Internal::isLoggingActive)
        startNewSession();
}

void HVDebugLog::flushLog()
{
    if (s_logProxy) {
        s_logProxy->flushLog();
        return;
    }
    if (!s_logFileStream)
        return;
    // The two streams have separate buffers over the same file, so each needs its own flush.
    std::fflush(stdout);
    std::fflush(s_logFileStream);
}

std::shared_ptr<HVDebugLogProxy> HVDebugLog::logProxy()
{
    return s_logProxy;
}

void HVDebugLog::setLogProxy(std::shared_ptr<HVDebugLogProxy> proxy)
{
    s_logProxy = std::move(proxy);
    if (s_logProxy) {
        HV::Internal::isLoggingDecided = true;
        s_isLogRedirected = true;
        HV::Internal::isLoggingActive = s_logProxy->isLoggingEnabled();
        return;
    }
    // Removing the proxy clears the decision first, so that isLoggingEnabled() decides afresh from
    // the launch arguments or the setting and may open the file. Outside debug mode this must
    // happen on the main thread.
    HV::Internal::isLoggingDecided = false;
    s_isLogRedirected = false;
    HV::Internal::isLoggingActive = isLoggingEnabled();
}

QString HVDebugLog::debugLoggingStatusDidChangeNotification()
{
    return QStringLiteral("HVLoggingStatusChangedNotification");
}

HVDebugLogNotifier& HVDebugLog::notifier()
{
    // Never deleted, so it stays valid for code that runs while static objects are being
    // destroyed.
    static HVDebugLogNotifier* notifier = new HVDebugLogNotifier;
    return *notifier;
}
