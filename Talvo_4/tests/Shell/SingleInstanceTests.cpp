/*
 * Runs the first launch's listener on the main thread and plays the later launches on threads of
 * their own, over a local socket in a temporary folder. The main thread has to keep handling
 * events while it waits for such a thread, or the listener could not answer it. Some tests use the
 * real hand-over and others write raw bytes, to see which messages lead to an answer and to
 * urlsReceived.
 */
#include "Talvo_4/Shell/SingleInstance.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include <unistd.h>

namespace {

// The future's value, the main thread's events handled meanwhile.
template<typename T>
T valueWhileHandlingEvents(std::future<T>& future)
{
    // Waits in slices of 10 ms, so events are handled between them. A plain get() would block the
    // very thread the listener answers on.
    while (future.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return future.get();
}

// A later launch runs its blocking hand-over on a thread of its own, as
// another process would, while the listener answers on the main thread.
SingleInstance::Role startInThread(const QString& socketPath, const QList<QUrl>& urls)
{
    std::promise<SingleInstance::Role> promise;
    std::future<SingleInstance::Role> result = promise.get_future();
    // Captures by reference, which holds because the thread is joined before this function
    // returns.
    std::thread thread([&] {
        SingleInstance later(socketPath);
        promise.set_value(later.start(urls));
    });
    // Has to come before join(), which handles no events and would leave the hand-over without its
    // answer.
    const SingleInstance::Role role = valueWhileHandlingEvents(result);
    thread.join();
    return role;
}

// Writes raw bytes to the listener from a thread; whether an answer came.
bool sendRaw(const QString& socketPath, const QByteArray& bytes)
{
    std::future<bool> answered = std::async(std::launch::async, [&] {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (!socket.waitForConnected(2000))
            return false;
        socket.write(bytes);
        socket.waitForBytesWritten(2000);
        // False also covers an answer that did not come within 1500 ms, so each refused message
        // may take that long.
        return socket.waitForReadyRead(1500) && socket.bytesAvailable() > 0;
    });
    return valueWhileHandlingEvents(answered);
}

// Puts a four-byte big-endian length before the body: "[1,2]" has 5 bytes and gets the header 00
// 00 00 05.
QByteArray message(const QByteArray& body)
{
    QByteArray header(4, '\0');
    qToBigEndian<quint32>(quint32(body.size()), header.data());
    return header + body;
}

TEST(SingleInstance, TheFirstListensAndALaterOneHandsItsURLsOver)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("talvo.socket"));
    SingleInstance first(path);
    ASSERT_EQ(first.start({}), SingleInstance::Role::listening);
    // Set up before any later launch starts, so no signal is missed.
    QSignalSpy received(&first, &SingleInstance::urlsReceived);

    const QList<QUrl> urls = {QUrl::fromLocalFile(QStringLiteral("/films/clip one.mp4")),
                              QUrl(QStringLiteral("talvo://convert?preset=MP4"))};
    EXPECT_EQ(startInThread(path, urls), SingleInstance::Role::handedOver);
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 1; }, 5000));
    EXPECT_EQ(received.first().first().value<QList<QUrl>>(), urls);
    // An empty list is handed over too (a bare second launch).
    EXPECT_EQ(startInThread(path, {}), SingleInstance::Role::handedOver);
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }, 5000));
}

TEST(SingleInstance, AStaleSocketIsReplaced)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("talvo.socket"));
    {
        // A plain file takes the socket's place, with nobody listening behind it. The inner scope
        // closes it before the start.
        QFile stale(path);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    SingleInstance first(path);
    EXPECT_EQ(first.start({}), SingleInstance::Role::listening);
}

TEST(SingleInstance, APeerOfAnotherUserIsRefused)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("talvo.socket"));
    SingleInstance first(path);
    // One more than the user running the test, so the test's own connection counts as another
    // user's. It is set before the listener starts.
    first.setExpectedUserID(::getuid() + 1);
    ASSERT_EQ(first.start({}), SingleInstance::Role::listening);
    QSignalSpy received(&first, &SingleInstance::urlsReceived);
    // The message itself is well formed, which leaves the user as the only reason to refuse it.
    EXPECT_FALSE(sendRaw(path, SingleInstance::encode({QUrl::fromLocalFile(QStringLiteral("/a.mp4"))})));
    QTest::qWait(100);
    EXPECT_EQ(received.size(), 0);
}

TEST(SingleInstance, MalformedAndOversizedMessagesAreDropped)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("talvo.socket"));
    SingleInstance first(path);
    ASSERT_EQ(first.start({}), SingleInstance::Role::listening);
    QSignalSpy received(&first, &SingleInstance::urlsReceived);
    // A header alone, announcing 4294967295 bytes with no body after it.
    const QByteArray oversized(4, '\xff');
    // Each body fails at a different stage: no JSON, an object instead of a list, a list of
    // numbers, and a string that is no full URL.
    for (const QByteArray& bytes : {message("not json"), message("{\"a\":1}"), message("[1,2]"),
                                    message("[\"no scheme\"]"), oversized}) {
        EXPECT_FALSE(sendRaw(path, bytes)) << bytes.toStdString();
    }
    // A signal that should not come cannot be waited for, so events get another 100 ms before the
    // count is checked.
    QTest::qWait(100);
    EXPECT_EQ(received.size(), 0);
    // The listener still answers a well-formed list afterwards.
    EXPECT_TRUE(sendRaw(path, SingleInstance::encode({QUrl::fromLocalFile(QStringLiteral("/a.mp4"))})));
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.size() == 1; }, 5000));
}

} // namespace
