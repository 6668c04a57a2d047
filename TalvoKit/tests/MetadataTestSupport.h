/*
 * Lets plain synchronous tests drive coroutine tasks, and checks files with outside tools instead
 * of the code under test. wait() hands a task to capture(), which stores its result or exception
 * in an Outcome; describe() and failureAs() then unpack that exception. The tool helpers go
 * through runTool(), which blocks until the program ends and reports a bad exit as a non-fatal
 * test failure. LogCapture redirects the standard output of the whole process, so it also catches
 * output that has nothing to do with the test's task.
 */
#pragma once

#include "HVCore/Logging/HVError.h"

#include <QByteArray>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <QCoroTask>

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace MetadataTesting {

// What a failure says, for assertion messages.
inline QString describe(std::exception_ptr failure)
{
    // Rethrowing a null exception_ptr is undefined, so success is answered before the try.
    if (!failure)
        return QStringLiteral("no error");
    try {
        std::rethrow_exception(failure);
    } catch (const HVError& error) {
        return error.errorDescription();
    } catch (...) {
        return QStringLiteral("another error");
    }
}

// The result or the error of an awaited task.
template<typename T>
struct Outcome
{
    std::optional<T> value;
    std::exception_ptr failure;
};

// std::optional<void> cannot exist, so a task without a result has only the failure; a null one
// means success.
template<>
struct Outcome<void>
{
    std::exception_ptr failure;
};

// Takes the task by value so that it lives in this coroutine's frame across suspensions. The
// pointers lead to locals of wait(), which must outlast the run.
template<typename T>
QCoro::Task<> capture(QCoro::Task<T> task, Outcome<T>* outcome, QEventLoop* loop, bool* done)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await task;
        else
            outcome->value.emplace(co_await task);
    } catch (...) {
        outcome->failure = std::current_exception();
    }
    *done = true;
    loop->quit();
}

// Runs the task to its end in a nested event loop.
template<typename T>
Outcome<T> wait(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    QEventLoop loop;
    bool done = false;
    auto runner = capture(std::move(task), &outcome, &loop, &done);
    // A task that never suspends is over before this line, and its quit() reached a loop that was
    // not running. Entering exec() then would wait for a quit that never comes.
    if (!done)
        loop.exec();
    return outcome;
}

// Rethrows the failure as the given type, or fails the test.
template<typename Error, typename T>
std::optional<Error> failureAs(const Outcome<T>& outcome)
{
    // No failure and a failure of another type both give nullopt, so the caller has to check the
    // optional.
    if (!outcome.failure)
        return std::nullopt;
    try {
        std::rethrow_exception(outcome.failure);
    } catch (const Error& error) {
        return error;
    } catch (...) {
        return std::nullopt;
    }
}

// What the log said while it lived: standard output goes to a file.
class LogCapture final
{
public:
    LogCapture()
    {
        // Text still buffered from before the capture must go to the old output, not into the
        // file.
        std::fflush(stdout);
        // The process id and the object's address keep captures that live at the same time in
        // separate files.
        m_path = QDir::temp().filePath(QStringLiteral("talvokit-log-%1-%2.txt").arg(::getpid()).arg(qintptr(this)));
        m_saved = ::dup(STDOUT_FILENO);
        const int file = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, STDOUT_FILENO);
        ::close(file);
    }
    ~LogCapture()
    {
        // Flushed while the descriptor still leads to the file; otherwise captured text would
        // appear on the restored output.
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
        QFile::remove(m_path);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QString text() const
    {
        // What is still in stdio's buffer is not in the file yet.
        std::fflush(stdout);
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll());
    }

private:
    QString m_path;
    int m_saved = -1;
};

// Runs a program of the test set-up to its end; gives its standard output.
inline QByteArray runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << " " << arguments.join(u' ').toStdString() << "\n"
                                     << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

inline void ffmpeg(const QStringList& arguments)
{
    runTool(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")}
                                          + arguments);
}

// ExifTool's own reading of the file, for checking what was written.
inline QVariantMap exifToolTags(const QString& path, const QStringList& options = {})
{
    const QByteArray json = runTool(QStringLiteral("exiftool"), QStringList{QStringLiteral("-json"),
                                                                            QStringLiteral("-b")}
                                                                    + options + QStringList{path});
    const QJsonArray records = QJsonDocument::fromJson(json).array();
    // ExifTool's JSON is an array with one object per file, and one path is asked for. Output that
    // does not parse gives an empty map.
    return records.isEmpty() ? QVariantMap() : records.first().toObject().toVariantMap();
}

// The codec types of the file's streams, in order ("video", "audio"...).
inline QStringList streamTypes(const QString& path)
{
    const QByteArray output = runTool(QStringLiteral("ffprobe"),
                                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                       QStringLiteral("stream=codec_type"), QStringLiteral("-of"),
                                       QStringLiteral("csv=p=0"), path});
    // With p=0 each line is the bare type: "video\naudio\n" becomes "video", "audio", and the
    // empty part after the last newline is dropped.
    return QString::fromUtf8(output).split(u'\n', Qt::SkipEmptyParts);
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads the same as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace MetadataTesting
