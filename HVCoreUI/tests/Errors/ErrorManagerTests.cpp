/*
 * Checks how ErrorManager stores errors and when it announces a change, how it joins several
 * errors into one, and which manager a widget finds through the environment. Errors go in as
 * exceptions or exception pointers and come out as an optional error with texts, which is empty
 * once cleared.
 */
#include "HVCoreUI/Errors/ErrorManager.h"

#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/tests/ReasonedError.h"

#include "HVCore/Application/CompoundError.h"
#include "HVCore/Logging/HVError.h"

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

TEST(ErrorManager, EqualErrorsAreReplacedSilently)
{
    ErrorManager manager;
    // Connected before the first registration, so the counts below are running totals from the
    // start.
    QSignalSpy changes(&manager, &ErrorManager::errorChanged);
    manager.registerError(ReasonedError(QStringLiteral("Cannot save."), QStringLiteral("The disk is full.")));
    EXPECT_EQ(changes.size(), 1);
    // Same texts, another object: stored without telling anyone.
    manager.registerError(ReasonedError(QStringLiteral("Cannot save."), QStringLiteral("The disk is full.")));
    EXPECT_EQ(changes.size(), 1);
    // Another reason is another error.
    manager.registerError(ReasonedError(QStringLiteral("Cannot save."), std::nullopt));
    EXPECT_EQ(changes.size(), 2);
    // The description is the same as before; the missing reason alone makes this a different
    // error.
    EXPECT_EQ(manager.error()->failureReason(), std::nullopt);
    // Any exception is wrapped.
    manager.registerError(std::runtime_error("plain failure"));
    // The wrapped exception's what() text serves as the description.
    EXPECT_EQ(manager.error()->errorDescription(), QStringLiteral("plain failure"));
    EXPECT_EQ(changes.size(), 3);
    manager.setError(std::nullopt);
    // Clearing a held error is a change and is announced; clearing again, with nothing held, is
    // not.
    EXPECT_EQ(changes.size(), 4);
    manager.setError(std::nullopt);
    EXPECT_EQ(changes.size(), 4);
}

TEST(ErrorManager, SeveralErrorsAreOneCompoundError)
{
    ErrorManager manager;
    manager.registerErrors({std::make_exception_ptr(HVError(QStringLiteral("First."))),
                            std::make_exception_ptr(HVError(QStringLiteral("Second.")))});
    ASSERT_TRUE(manager.error());
    // The descriptions are joined in the order of the list, one to a line.
    EXPECT_EQ(manager.error()->errorDescription(), QStringLiteral("First.\nSecond."));
    // An empty list still presents an (empty) compound error.
    ErrorManager empty;
    empty.registerErrors({});
    ASSERT_TRUE(empty.error());
    EXPECT_TRUE(empty.error()->errorDescription().isEmpty());
    // An exception pointer does not reveal its type, so it is rethrown and caught by type. The
    // second handler turns any other type into a test failure instead of an escaping exception.
    try {
        std::rethrow_exception(empty.error()->underlyingError());
    } catch (const CompoundError& compound) {
        EXPECT_TRUE(compound.errors().isEmpty());
    } catch (...) {
        ADD_FAILURE() << "not a compound error";
    }
}

TEST(ErrorManager, TheWidgetTreeHandsTheSharedManagerDownUnlessSetOtherwise)
{
    QWidget window;
    QWidget* child = new QWidget(&window);
    // Addresses are compared, since the point is which manager is found and not what it holds.
    EXPECT_EQ(&HV::Environment::errorManager(child), &ErrorManager::shared());
    EXPECT_EQ(&ErrorManager::shared(), &ErrorManager::shared());
    ErrorManager own;
    HV::Environment::set(&window, HV::Environment::errorManagerKey, &own);
    // The child existed before the value was set on its parent and is never set itself, so the
    // lookup has to reach the parent at the time of the call.
    EXPECT_EQ(&HV::Environment::errorManager(child), &own);
}
