#include "HVCore/Concurrency/Completion.h"

#include "HVCore/tests/AwaitTask.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

namespace {

// Awaits the completion and notes what it got under its name.
QCoro::Task<int> waitFor(HV::Completion<int> completion, QString name, QStringList* woken)
{
    const int value = co_await completion;
    woken->append(name + QLatin1Char('=') + QString::number(value));
    co_return value;
}

// Every coroutine that awaits one completion goes on with its value: two
// parts of a program that wait for the same answer (two conversions of one
// source waiting for one read of it) both get it, in the order they began
// to wait, and none of them inside complete(). One that comes afterwards
// goes on at once; a second complete() changes nothing.
TEST(Completion, EveryWaiterGoesOnWithTheValue)
{
    HV::Completion<int> completion;
    QStringList woken;
    QCoro::Task<int> first = waitFor(completion, QStringLiteral("first"), &woken);
    QCoro::Task<int> second = waitFor(completion, QStringLiteral("second"), &woken);
    QCoreApplication::processEvents();
    EXPECT_TRUE(woken.isEmpty());

    completion.complete(7);
    EXPECT_TRUE(woken.isEmpty()) << "resumed inside complete()";
    completion.complete(8);
    const TaskOutcome<int> firstOutcome = awaitTask(std::move(first), 5000);
    const TaskOutcome<int> secondOutcome = awaitTask(std::move(second), 5000);
    ASSERT_TRUE(firstOutcome.finished);
    ASSERT_TRUE(secondOutcome.finished) << "the second waiter was never resumed";
    EXPECT_EQ(*firstOutcome.value, 7);
    EXPECT_EQ(*secondOutcome.value, 7);
    EXPECT_EQ(woken, (QStringList{QStringLiteral("first=7"), QStringLiteral("second=7")}));

    const TaskOutcome<int> late = awaitTask(waitFor(completion, QStringLiteral("late"), &woken), 5000);
    ASSERT_TRUE(late.finished);
    EXPECT_EQ(*late.value, 7);
    EXPECT_TRUE(completion.isCompleted());
}

} // namespace
