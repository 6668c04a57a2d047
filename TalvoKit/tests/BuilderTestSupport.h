#pragma once

#include "TalvoKit/Media/AudioTrack.h"

#include "HVCore/tests/ScopedEnvironment.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <QCoroTask>

#include <exception>
#include <optional>

// Helpers of the argument-builder and encoder tests.
namespace BuilderTestSupport {

// What the log wrote to standard output while it lived.
class LogCapture final
{
public:
    LogCapture()
    {
        std::fflush(stdout);
        testing::internal::CaptureStdout();
    }
    ~LogCapture()
    {
        if (!m_taken)
            text();
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Ends the capture; call once.
    QString text()
    {
        std::fflush(stdout);
        m_taken = true;
        return QString::fromStdString(testing::internal::GetCapturedStdout());
    }

private:
    bool m_taken = false;
};

// Sets an environment variable while it lives.
using ::ScopedEnvironment;

// Writes a shell script with the body to the path and makes it executable.
inline void writeScript(const QString& path, const QByteArray& body, bool executable = true)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("#!/bin/sh\n" + body);
    file.close();
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    file.setPermissions(permissions);
}

namespace Detail {

template<typename T>
QCoro::Task<std::optional<T>> capture(QCoro::Task<T> task, std::exception_ptr* failure)
{
    std::optional<T> result;
    try {
        result = co_await std::move(task);
    } catch (...) {
        *failure = std::current_exception();
    }
    co_return result;
}

} // namespace Detail

// Waits for the task and gives its result, or throws what it threw (plain
// QCoro::waitFor does not hand exceptions on).
template<typename T>
T await(QCoro::Task<T> task)
{
    std::exception_ptr failure;
    std::optional<T> result = QCoro::waitFor(Detail::capture(std::move(task), &failure));
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*result);
}

// The index of the first occurrence of the sequence in the list, or -1.
inline qsizetype indexOfSequence(const QStringList& list, const QStringList& sequence)
{
    for (qsizetype start = 0; start + sequence.size() <= list.size(); ++start) {
        if (list.mid(start, sequence.size()) == sequence)
            return start;
    }
    return -1;
}

// A stereo 48 kHz track of 128 kb/s, as probing gives it.
inline AudioTrack audioTrack(int trackNumber, QString format = QStringLiteral("aac"))
{
    AudioTrack::Values values;
    values.format = std::move(format);
    values.frequency = 48000;
    values.numberOfChannels = 2;
    values.trackNumber = trackNumber;
    values.bitrate = 128;
    return AudioTrack(values);
}

} // namespace BuilderTestSupport
