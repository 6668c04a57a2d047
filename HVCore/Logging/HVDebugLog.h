#pragma once

#include "HVCore/Settings/TypedKey.h"

#include <QObject>
#include <QString>

#include <memory>

// Takes the whole log over from HVDebugLog while installed.
class HVDebugLogProxy
{
public:
    virtual ~HVDebugLogProxy() = default;
    virtual void clearLog() = 0;
    virtual void flushLog() = 0;
    virtual bool isLoggingEnabled() const = 0;
    virtual void setLoggingEnabled(bool enabled) = 0;
    // The path of the log file the proxy writes.
    virtual QString logFileURL() const = 0;
};

// Sends the change of the debug-log switch.
class HVDebugLogNotifier final : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    // Sent on the main thread after the switch was set to another value.
    void debugLoggingStatusDidChange();
};

// The debug log: one file per application, Application Support (the generic
// data folder, ~/.local/share) / identifier / Logs / identifier.log, into
// which standard output and standard error are redirected while the switch
// "HVLoggingEnabled" is on. With the launch argument "--debug" logging is on
// and stays on the console, with no file and no session header.
//
// The switch is settled once per process on the main thread (normally by the
// start-up through prepareLogging()); writes, clearing and installing a proxy
// happen on the main thread.
class HVDebugLog final
{
public:
    HVDebugLog() = delete;

    // The start-up entry: settles the switch and, when logging is on, opens
    // the log file and writes the session header. Main thread.
    static void prepareLogging();
    // The same step as prepareLogging(), also taken by the first HVLog call.
    static void decideLoggingIfNeeded();

    static bool isLoggingDecided();
    static bool isLoggingActive();

    // The switch. Reading settles it; writing changes it, opens the file and
    // writes a header when it is switched on with nothing redirected, then,
    // later on the main thread, tells the notifier (when the value changed)
    // and stores the value.
    static bool isLoggingEnabled();
    static void setLoggingEnabled(bool enabled);

    // The path of the log file.
    static QString logFileURL();
    // Deletes the log file; when logging is on, starts a new file with a new
    // session header. When it is off, standard output and standard error go
    // to a new empty file, never to the deleted one.
    static void clearLog();
    // Pushes buffered output into the file.
    static void flushLog();

    static std::shared_ptr<HVDebugLogProxy> logProxy();
    static void setLogProxy(std::shared_ptr<HVDebugLogProxy> proxy);

    // "HVLoggingStatusChangedNotification".
    static QString debugLoggingStatusDidChangeNotification();
    static HVDebugLogNotifier& notifier();

    // The setting behind the switch.
    static const TypedKey<bool>& loggingEnabledKey();

    // Writes the session header as four entries.
    static void startNewSession();

private:
    static void openLogFile();
};
