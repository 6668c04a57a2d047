#pragma once

#include "HVCore/Logging/HVDebugLog.h"
#include "HVCore/Logging/HVLog.h"

#include <QDir>

#include <cstdio>
#include <memory>

// Keeps log entries on the test's standard output, where tests capture
// them: the log proxy settles logging on without opening a log file.
class ConsoleLog final : public HVDebugLogProxy
{
public:
    // Installs the console log for the whole run (logging on) and writes a
    // first entry, so that the run's date line comes before any test.
    static void install()
    {
        auto proxy = std::make_shared<ConsoleLog>();
        HVDebugLog::setLogProxy(proxy);
        HVLog("Logging to the console for this test run.");
    }

    // Whether the run logs through the console log with logging on, as the
    // tests that check log text need; says why not on standard error.
    static bool isActive()
    {
        const bool active = std::dynamic_pointer_cast<ConsoleLog>(HVDebugLog::logProxy()) != nullptr
                            && HVDebugLog::isLoggingDecided() && HVDebugLog::isLoggingEnabled();
        if (!active)
            std::fputs("The test run must log to the console with logging on.\n", stderr);
        return active;
    }

    void clearLog() override {}
    void flushLog() override { std::fflush(stdout); }
    bool isLoggingEnabled() const override { return m_enabled; }
    void setLoggingEnabled(bool enabled) override { m_enabled = enabled; }
    QString logFileURL() const override { return QDir::temp().filePath(QStringLiteral("talvo-test-console.log")); }

private:
    bool m_enabled = true;
};
