/*
 * Runs PowerAssertion against a FakeLoginService, which offers a bus address and records the
 * inhibitions asked of it, so a test sees both the arguments sent and whether the lock was let go.
 * The tests that take a lock open a named connection to that bus, create assertions on it, end
 * them by stop() or by a timeout, and disconnect the name again. Releases are awaited with a
 * deadline, since the other end of the lock need not have noticed when stop() returns.
 */
#include "HVCore/System/PowerAssertion.h"
#include "HVCore/tests/FakeLoginService.h"

#include <QDBusConnection>
#include <QObject>
#include <QProcess>

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

TEST(PowerAssertion, TakenAtCreationAndReleasedAtStop)
{
    FakeLoginService service;
    ASSERT_FALSE(service.address().isEmpty()) << "no private bus";
    // Qt keeps connections by name for the whole process: a name still in use would hand back the
    // old connection and ignore the new address. Hence a name for each test, and the disconnect at
    // its end.
    const QDBusConnection bus = QDBusConnection::connectToBus(service.address(), QStringLiteral("assertion test"));

    auto assertion = PowerAssertion::create(QStringLiteral("FFmpegTask_1234"), PowerAssertion::AssertionType::systemSleep,
                                            0, bus);
    ASSERT_TRUE(assertion.has_value());
    EXPECT_EQ(assertion->name(), QStringLiteral("FFmpegTask_1234"));
    EXPECT_EQ(assertion->timeout(), 0);
    EXPECT_EQ(assertion->type(), PowerAssertion::AssertionType::systemSleep);

    // The arguments follow the login manager's Inhibit call: what, who, why, mode. The reason, at
    // index 2, is left unchecked.
    auto inhibitions = service.inhibitions();
    ASSERT_EQ(inhibitions.size(), 1u);
    EXPECT_EQ(inhibitions[0].arguments.value(0), QStringLiteral("idle"));
    EXPECT_EQ(inhibitions[0].arguments.value(1), QStringLiteral("FFmpegTask_1234"));
    EXPECT_EQ(inhibitions[0].arguments.value(3), QStringLiteral("block"));
    EXPECT_FALSE(inhibitions[0].released());

    // A copy is the same handle: it neither holds a second lock nor lets go.
    {
        const PowerAssertion copy = *assertion;
        EXPECT_TRUE(copy == *assertion);
    }
    // Time for the service to let go of its own copy of the lock.
    QTest::qWait(200);
    // The copy is destroyed by now. Had its destructor closed the lock, the wait would have let
    // that show here.
    EXPECT_FALSE(inhibitions[0].released());

    assertion->stop();
    // The list was fetched before stop(), but released() is asked anew in each round and follows
    // the live lock.
    EXPECT_TRUE(QTest::qWaitFor([&] { return inhibitions[0].released(); }, 5000));
    assertion->stop(); // harmless
    QDBusConnection::disconnectFromBus(QStringLiteral("assertion test"));
}

// A child started while the assertion is held does not keep the lock: it
// is let go at stop while the child still runs.
TEST(PowerAssertion, AChildStartedMeanwhileDoesNotKeepTheLock)
{
    FakeLoginService service;
    ASSERT_FALSE(service.address().isEmpty()) << "no private bus";
    const QDBusConnection bus = QDBusConnection::connectToBus(service.address(), QStringLiteral("child test"));
    auto assertion = PowerAssertion::create(QStringLiteral("with child"), PowerAssertion::AssertionType::systemSleep, 0, bus);
    ASSERT_TRUE(assertion.has_value());
    const auto inhibitions = service.inhibitions();
    ASSERT_EQ(inhibitions.size(), 1u);

    // The lock is an open descriptor. A child that inherited it would keep it open for its 30
    // seconds, far beyond the 5-second wait below.
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted(10000));
    assertion->stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return inhibitions[0].released(); }, 5000));
    // The release proves something only if the child is alive: an early exit would have closed an
    // inherited descriptor as well.
    EXPECT_EQ(child.state(), QProcess::Running);
    child.kill();
    child.waitForFinished(10000);
    QDBusConnection::disconnectFromBus(QStringLiteral("child test"));
}

TEST(PowerAssertion, EqualityFollowsTheLockTheContextAndTheName)
{
    FakeLoginService service;
    ASSERT_FALSE(service.address().isEmpty()) << "no private bus";
    const QDBusConnection bus = QDBusConnection::connectToBus(service.address(), QStringLiteral("equality test"));
    const auto type = PowerAssertion::AssertionType::displaySleep;
    auto first = PowerAssertion::create(QStringLiteral("same"), type, 0, bus);
    auto second = PowerAssertion::create(QStringLiteral("same"), type, 0, bus);
    ASSERT_TRUE(first && second);
    // Name, type and timeout agree, but each creation took a lock of its own, so the handles
    // differ.
    EXPECT_FALSE(*first == *second);

    PowerAssertion copy = *first;
    EXPECT_TRUE(copy == *first);
    auto context = std::make_unique<QObject>();
    copy.setContext(context.get());
    EXPECT_FALSE(copy == *first);
    // The context is watched, not owned. Once the object is gone context() is null, which makes
    // the copy equal to the first again.
    context.reset();
    EXPECT_EQ(copy.context(), nullptr);
    EXPECT_TRUE(copy == *first);

    first->stop();
    second->stop();
    QDBusConnection::disconnectFromBus(QStringLiteral("equality test"));
}

TEST(PowerAssertion, TimeoutLetsTheLockGoByItself)
{
    FakeLoginService service;
    ASSERT_FALSE(service.address().isEmpty()) << "no private bus";
    const QDBusConnection bus = QDBusConnection::connectToBus(service.address(), QStringLiteral("timeout test"));
    // The timeout counts seconds: 0.2 is 200 ms, well inside the 5-second wait, and stop() is not
    // called until the release has been seen.
    auto assertion = PowerAssertion::create(QStringLiteral("short"), PowerAssertion::AssertionType::systemSleep, 0.2, bus);
    ASSERT_TRUE(assertion.has_value());
    const auto inhibitions = service.inhibitions();
    ASSERT_EQ(inhibitions.size(), 1u);
    EXPECT_FALSE(inhibitions[0].released());
    EXPECT_TRUE(QTest::qWaitFor([&] { return inhibitions[0].released(); }, 5000));
    assertion->stop();
    QDBusConnection::disconnectFromBus(QStringLiteral("timeout test"));
}

TEST(PowerAssertion, WithoutALoginManagerCreationGivesNothing)
{
    // A bus on which nobody provides the login manager, and no bus at all.
    const QDBusConnection unreachable =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("no bus"));
    EXPECT_FALSE(PowerAssertion::create(QStringLiteral("x"), PowerAssertion::AssertionType::systemSleep, 0, unreachable)
                     .has_value());
    QDBusConnection::disconnectFromBus(QStringLiteral("no bus"));

    EXPECT_EQ(PowerAssertion::assertionType(QStringLiteral("systemSleep")), PowerAssertion::AssertionType::systemSleep);
    EXPECT_EQ(PowerAssertion::assertionType(QStringLiteral("displaySleep")), PowerAssertion::AssertionType::displaySleep);
    // Names are matched with their case, so a capital S gives no type.
    EXPECT_FALSE(PowerAssertion::assertionType(QStringLiteral("SystemSleep")).has_value());
}
