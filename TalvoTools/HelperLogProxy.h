#pragma once

#include "HVCore/Logging/HVDebugLog.h"

// The helper's log: its entries stay lines on standard output, which the
// application reads and does not interpret, and never move standard output
// into a log file (which would take the protocol lines away from the
// application). Logging is on only when the application asks for it with
// "--debug" after the action word.
class HelperLogProxy final : public HVDebugLogProxy
{
public:
    explicit HelperLogProxy(bool enabled) : m_enabled(enabled) {}
    // Whether the command line asks for the log: "--debug" after the action
    // word (as the action word it is only an unknown action).
    static bool isRequested(const QStringList& commandLine);

    void clearLog() override {}
    void flushLog() override;
    bool isLoggingEnabled() const override { return m_enabled; }
    void setLoggingEnabled(bool enabled) override { m_enabled = enabled; }
    // No file: the entries go to standard output.
    QString logFileURL() const override { return QString(); }

private:
    bool m_enabled;
};
