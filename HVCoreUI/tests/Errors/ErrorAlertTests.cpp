#include "HVCoreUI/Errors/ErrorAlert.h"

#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"
#include "HVCoreUI/tests/ReasonedError.h"

#include "HVCore/Logging/HVError.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The alerts open now.
QList<QMessageBox*> openAlerts()
{
    QList<QMessageBox*> alerts;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* alert = qobject_cast<QMessageBox*>(widget); alert != nullptr && alert->isVisible())
            alerts.append(alert);
    }
    return alerts;
}

struct Window final
{
    Window()
    {
        widget.resize(480, 320);
        alert = HV::errorAlert(&widget, &manager);
    }
    ~Window()
    {
        for (QMessageBox* open : openAlerts())
            open->done(0);
    }
    ErrorManager manager;
    QWidget widget;
    ErrorAlert* alert;
};

} // namespace

TEST(ErrorAlert, PresentsReplacesAndClearsTheError)
{
    Window window;
    ASSERT_TRUE(HV::Testing::showActivated(&window.widget));
    window.manager.registerError(ReasonedError(QStringLiteral("The preset cannot be saved."),
                                               QStringLiteral("Its name <b>is</b> taken.")));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return window.alert->alert() != nullptr && window.alert->alert()->isVisible(); }));
    QMessageBox* shown = window.alert->alert();
    EXPECT_EQ(shown->text(), QStringLiteral("The preset cannot be saved."));
    EXPECT_EQ(shown->informativeText(), QStringLiteral("Its name <b>is</b> taken."));
    EXPECT_EQ(shown->windowModality(), Qt::WindowModal);
    EXPECT_EQ(shown->buttons().size(), 1);
    const QImage shot = HV::Testing::saveScreenshot(shown, QStringLiteral("ErrorAlert"));
    EXPECT_TRUE(HV::Testing::hasInk(shot));
    EXPECT_NE(HV::Testing::findButton(shown, QStringLiteral("OK")), nullptr);

    // An equal error: no second alert, the same one stays.
    window.manager.registerError(ReasonedError(QStringLiteral("The preset cannot be saved."),
                                               QStringLiteral("Its name <b>is</b> taken.")));
    QTest::qWait(10);
    EXPECT_EQ(openAlerts().size(), 1);
    // Another error replaces the texts of the alert shown.
    window.manager.registerError(ReasonedError(QStringLiteral("The folder is gone."), std::nullopt));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return shown->text() == QStringLiteral("The folder is gone."); }));
    EXPECT_EQ(window.alert->alert(), shown);
    EXPECT_TRUE(shown->informativeText().isEmpty());
    EXPECT_EQ(openAlerts().size(), 1);

    // OK clears the error; the same error then shows again.
    ASSERT_TRUE(HV::Testing::pressButton(shown, QStringLiteral("OK")));
    EXPECT_FALSE(window.manager.error());
    ASSERT_TRUE(HV::Testing::waitUntil([] { return openAlerts().isEmpty(); }));
    window.manager.registerError(ReasonedError(QStringLiteral("The folder is gone."), std::nullopt));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return window.alert->alert() != nullptr; }));

    // Clearing the error closes the alert.
    window.manager.setError(std::nullopt);
    ASSERT_TRUE(HV::Testing::waitUntil([] { return openAlerts().isEmpty(); }));
}

TEST(ErrorAlert, AnErrorRegisteredBeforeTheViewShowsIsPresentedWhenItAppears)
{
    Window window;
    window.manager.registerError(HVError(QStringLiteral("Registered early.")));
    QTest::qWait(10);
    EXPECT_EQ(window.alert->alert(), nullptr); // the view is not on screen yet
    window.widget.show();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return window.alert->alert() != nullptr && window.alert->alert()->isVisible(); }));
    EXPECT_EQ(window.alert->alert()->text(), QStringLiteral("Registered early."));
}

TEST(ErrorAlert, AnyDismissalClearsTheError)
{
    Window window;
    ASSERT_TRUE(HV::Testing::showActivated(&window.widget));
    window.manager.registerError(HVError(QStringLiteral("Dismissed by Escape.")));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return window.alert->alert() != nullptr && window.alert->alert()->isVisible(); }));
    window.alert->alert()->reject(); // what Escape and the window's close button do
    EXPECT_FALSE(window.manager.error());
    ASSERT_TRUE(HV::Testing::waitUntil([] { return openAlerts().isEmpty(); }));
    // So an equal error later is shown again.
    window.manager.registerError(HVError(QStringLiteral("Dismissed by Escape.")));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return window.alert->alert() != nullptr && window.alert->alert()->isVisible(); }));
}
