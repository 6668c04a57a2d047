#pragma once

#include <QString>

#include <gtest/gtest.h>

#include <cstdio>

// Collects what the logging call writes while it lives. The console log
// goes to standard output.
class LogCapture final
{
public:
    LogCapture() { testing::internal::CaptureStdout(); }
    ~LogCapture()
    {
        if (!m_taken)
            testing::internal::GetCapturedStdout();
    }

    // Everything logged so far; ends the capture.
    QString text()
    {
        std::fflush(stdout);
        m_taken = true;
        return QString::fromStdString(testing::internal::GetCapturedStdout());
    }

private:
    bool m_taken = false;
};
