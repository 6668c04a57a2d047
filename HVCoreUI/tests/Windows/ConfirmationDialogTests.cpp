/*
 * Checks that a deletion runs only once Delete is pressed in a message box, for a view built
 * around a delete button and for a dialog attached to a plain widget. In both, a boolean flag
 * opens the question, and the answer sets it back. An exception thrown by the action ends up in
 * the error manager, which shows it in a second alert on the same window.
 */
#include "HVCoreUI/Windows/ConfirmationDialog.h"
#include "HVCoreUI/Windows/DeletionConfirmationView.h"

#include "HVCoreUI/Controls/Buttons.h"
#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Errors/ErrorAlert.h"
#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/tests/ReasonedError.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QMessageBox>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A window whose content asks to delete through a delete button.
struct Window final
{
    // The error manager is attached to the widget before the view is built. The builder passed to
    // the view receives the flag's binding, hands it to the button and keeps the button for the
    // tests to click; until it has run, button is null.
    explicit Window(QString entityName, std::function<void()> action)
    {
        HV::Environment::set(&widget, HV::Environment::errorManagerKey, &manager);
        HV::errorAlert(&widget, &manager);
        auto* layout = new QVBoxLayout(&widget);
        view = new DeletionConfirmationView(std::move(entityName), std::move(action), [&](HV::Binding<bool> asks) {
            button = new DeleteButton({false, true, true}, asks);
            return button;
        });
        layout->addWidget(view);
        widget.resize(480, 320);
    }
    // Declared before the widget, so it is destroyed after it: the widget is given a pointer to
    // this manager.
    ErrorManager manager;
    QWidget widget;
    DeletionConfirmationView* view = nullptr;
    DeleteButton* button = nullptr;
};

// Waits for a visible message box to become the modal widget. If none opens in time the result is
// null, so callers check it before use.
QMessageBox* openAlert()
{
    QMessageBox* alert = nullptr;
    HV::Testing::waitUntil([&] {
        alert = qobject_cast<QMessageBox*>(HV::Testing::openModalWidget());
        return alert != nullptr && alert->isVisible();
    });
    return alert;
}

} // namespace

TEST(DeletionConfirmation, OnlyDeleteRunsTheAction)
{
    int deletions = 0;
    // The angle brackets have to reach the alert's text as typed, neither escaped nor dropped as
    // markup.
    Window window(QStringLiteral("“Holiday <2024>”"), [&] { ++deletions; });
    ASSERT_TRUE(HV::Testing::showActivated(&window.widget));

    // Cancel, then Escape: nothing is deleted, and the flag goes back.
    for (const bool escape : {false, true}) {
        window.button->click();
        EXPECT_TRUE(window.view->showsAlert());
        QMessageBox* alert = openAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->text(), QStringLiteral("Do you really want to delete “Holiday <2024>”?"));
        EXPECT_TRUE(alert->informativeText().isEmpty());
        EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
        if (!escape) {
            // Cancel is the default button, so pressing Enter does not delete.
            EXPECT_EQ(alert->defaultButton(), HV::Testing::findButton(alert, QStringLiteral("Cancel")));
            HV::Testing::saveScreenshot(alert, QStringLiteral("DeletionConfirmation"));
            ASSERT_TRUE(HV::Testing::pressButton(alert, QStringLiteral("Cancel")));
        } else {
            QTest::keyClick(alert, Qt::Key_Escape);
        }
        // The flag must be false again before the next round, whose click is expected to raise it
        // anew.
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return !window.view->showsAlert(); }));
        EXPECT_EQ(deletions, 0);
    }

    window.button->click();
    ASSERT_TRUE(HV::Testing::answerDialog(QStringLiteral("Delete")));
    EXPECT_EQ(deletions, 1);
    EXPECT_FALSE(window.view->showsAlert());
    EXPECT_FALSE(window.manager.error());
}

TEST(DeletionConfirmation, AFailingActionShowsItsErrorAlert)
{
    // With an empty name the question falls back to "this item".
    Window window(QString(), [] { throw ReasonedError(QStringLiteral("The preset is in use."), std::nullopt); });
    ASSERT_TRUE(HV::Testing::showActivated(&window.widget));
    window.button->click();
    QMessageBox* question = openAlert();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), QStringLiteral("Do you really want to delete this item?"));
    ASSERT_TRUE(HV::Testing::pressButton(question, QStringLiteral("Delete")));
    ASSERT_TRUE(window.manager.error());
    EXPECT_EQ(window.manager.error()->errorDescription(), QStringLiteral("The preset is in use."));
    QMessageBox* errorAlert = nullptr;
    // The question may still be the modal widget while it closes, so it is told apart from the
    // error alert by its pointer. It is only compared here, not used, as it may already be gone.
    ASSERT_TRUE(HV::Testing::waitUntil([&] {
        errorAlert = qobject_cast<QMessageBox*>(HV::Testing::openModalWidget());
        return errorAlert != nullptr && errorAlert != question && errorAlert->isVisible();
    }));
    EXPECT_EQ(errorAlert->text(), QStringLiteral("The preset is in use."));
    ASSERT_TRUE(HV::Testing::pressButton(errorAlert, QStringLiteral("OK")));
}

TEST(DeletionConfirmation, TheModifierFormSaysItCannotBeUndone)
{
    QWidget view;
    view.resize(400, 240);
    bool presented = false;
    int deletions = 0;
    // The binding reads and writes the local variable. A plain bool announces no change, so each
    // assignment below is followed by refresh(), which opens or closes the alert to match.
    ConfirmationDialog* dialog = HV::confirmationDialog(&view, QStringLiteral("50% Off"),
                                                        HV::Binding<bool>::variable(&presented), [&] { ++deletions; });
    ASSERT_TRUE(HV::Testing::showActivated(&view));
    EXPECT_EQ(dialog->alert(), nullptr);
    presented = true;
    dialog->refresh();
    QMessageBox* alert = openAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Do you really want to delete 50% Off?"));
    EXPECT_EQ(alert->informativeText(), QStringLiteral("This action cannot be undone."));
    HV::Testing::saveScreenshot(alert, QStringLiteral("DeletionConfirmation-modifier"));

    // The caller's flag going back closes it without deleting.
    presented = false;
    dialog->refresh();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return dialog->alert() == nullptr; }));
    EXPECT_EQ(deletions, 0);

    presented = true;
    dialog->refresh();
    ASSERT_TRUE(HV::Testing::answerDialog(QStringLiteral("Delete")));
    EXPECT_EQ(deletions, 1);
    // No refresh() comes after the answer: the dialog itself wrote false through the binding.
    EXPECT_FALSE(presented);
}
