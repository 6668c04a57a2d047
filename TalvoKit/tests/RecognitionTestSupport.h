#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <QCoroTask>

#include <gtest/gtest.h>

#include <exception>
#include <optional>

namespace RecognitionTesting {

// Runs a program to make a fixture; fails the test when it does not exit 0.
inline bool run(const QString& program, const QStringList& arguments, QString* standardError = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) {
        ADD_FAILURE() << "could not run " << program.toStdString();
        return false;
    }
    const QString error = QString::fromUtf8(process.readAllStandardError());
    if (standardError)
        *standardError = error;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << error.toStdString();
        return false;
    }
    return true;
}

// Makes a media fixture with ffmpeg: the arguments before the output path.
inline bool makeMedia(const QStringList& arguments, const QString& outputPath)
{
    QStringList all{QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-loglevel"),
                    QStringLiteral("error")};
    all << arguments << outputPath;
    return run(QStringLiteral("ffmpeg"), all);
}

// What "ffmpeg -i" writes to standard error for the file.
inline QString probeText(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), {QStringLiteral("-i"), path});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardError());
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

// Waits for a task on the running event loop; a task that ended before the
// wait began (also with an exception) is not waited for.
template<typename T>
T await(QCoro::Task<T> task)
{
    bool done = false;
    std::optional<T> result;
    std::exception_ptr failure;
    auto waiter = [&]() -> QCoro::Task<> {
        try {
            result.emplace(co_await task);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    };
    auto waiting = waiter();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*result);
}

} // namespace RecognitionTesting
