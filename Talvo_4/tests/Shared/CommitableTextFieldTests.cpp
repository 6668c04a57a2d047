/*
 * Types into two text fields that share a window and a validator, and follows each text from the
 * keyboard through validation to the bound string. The validator refuses a text by throwing; the
 * field then keeps the error in its own manager, shows it in its own alert and goes back to the
 * bound value. The steps run on the same field, so the validation count and the text carry over
 * from one to the next.
 */
#include "Talvo_4/Shared/CommitableTextField.h"

#include "HVCore/Application/AlertError.h"
#include "HVCoreUI/Errors/ErrorAlert.h"
#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QMessageBox>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

TEST(CommitableTextField, CommitsAcceptedTextsAndRestoresRefusedOnes)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    QString first = QStringLiteral("Video");
    QString second = QStringLiteral("Audio");
    int validations = 0;
    // Both fields use this check. It counts every call, accepted or not, and accepts by simply
    // returning.
    const auto refuseEmpty = [&validations](const QString& text) {
        ++validations;
        if (text.trimmed().isEmpty())
            throw std::invalid_argument("A preset needs a name.");
    };
    auto* field = new CommitableTextField(HV::Binding<QString>::variable(&first), refuseEmpty, QString());
    auto* other = new CommitableTextField(HV::Binding<QString>::variable(&second), refuseEmpty, QString());
    column->addWidget(field);
    column->addWidget(other);
    window.resize(320, 120);
    window.show();
    // Focus and key events need a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(field->text(), QStringLiteral("Video"));

    // Typing alone writes nothing; Return writes the accepted text.
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Movie"));
    EXPECT_EQ(first, QStringLiteral("Video"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(first, QStringLiteral("Movie"));
    EXPECT_EQ(validations, 1);

    // An unchanged text is validated and written again.
    first = QStringLiteral("Movie");
    QTest::keyClick(field, Qt::Key_Return);
    // The count going from 1 to 2 is the only trace of the second commit, as the value written
    // equals the one already there.
    EXPECT_EQ(validations, 2);
    EXPECT_EQ(first, QStringLiteral("Movie"));

    // A refused text: the alert of this field only, the owner's text back.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    // Three spaces are not an empty string; they are refused because the validator trims first.
    QTest::keyClicks(field, QStringLiteral("   "));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(first, QStringLiteral("Movie"));
    EXPECT_EQ(field->text(), QStringLiteral("Movie"));
    ASSERT_TRUE(field->errorManager()->error().has_value());
    EXPECT_FALSE(other->errorManager()->error().has_value());
    EXPECT_NE(field->errorManager(), other->errorManager());
    // The error is already set at this point; pending events are run before the alert's box is
    // asked for.
    QApplication::processEvents();
    QMessageBox* alert = field->errorAlert()->alert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(other->errorAlert()->alert(), nullptr);
    HV::Testing::saveScreenshot(alert, QStringLiteral("CommitableTextField-refused-alert"));
    alert->accept();
    QApplication::processEvents();
    // Accepting the alert is what clears the error, so the field is ready for the next refusal.
    EXPECT_FALSE(field->errorManager()->error().has_value());
    EXPECT_EQ(second, QStringLiteral("Audio"));
}
