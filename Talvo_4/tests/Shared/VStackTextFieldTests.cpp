#include "Talvo_4/Shared/VStackTextField.h"

#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double clampTo100(double value)
{
    return std::clamp(value, 0.0, 100.0);
}

} // namespace

TEST(VStackTextField, ShowsTheOwnersValueTruncatedTowardZero)
{
    const struct {
        double value;
        qint64 shown;
    } cases[] = {
        {99.9, 99},
        {-3.7, -3},
        {0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 0},
        {1e19, 0},
        {-1e19, 0},
        {9223372036854774784.0, 9223372036854774784},
    };
    for (const auto& testCase : cases) {
        double owner = testCase.value;
        VStackTextField field(QStringLiteral("X"), HV::Binding<double>::variable(&owner), clampTo100);
        EXPECT_EQ(field.internalValue(), testCase.shown) << testCase.value;
        EXPECT_EQ(field.lineEdit()->text(), QLocale().toString(testCase.shown));
        EXPECT_TRUE(std::isnan(testCase.value) ? std::isnan(owner) : owner == testCase.value)
            << "showing writes nothing";
    }
}

TEST(VStackTextField, ReturnAndFocusLossCommitThroughTheValidator)
{
    // The values outlive the window: a field with the focus commits as the
    // window goes.
    double width = 40;
    double height = 30;
    int validations = 0;
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* first = new VStackTextField(QStringLiteral("Width"), HV::Binding<double>::variable(&width),
                                      [&validations](double value) {
                                          ++validations;
                                          return clampTo100(value);
                                      });
    auto* second = new VStackTextField(QStringLiteral("Height"), HV::Binding<double>::variable(&height),
                                       [](double) { return 10.5; });
    row->addWidget(first);
    row->addWidget(second);
    // Focus moves only within the active window.
    ASSERT_TRUE(HV::Testing::showActivated(&window));
    EXPECT_EQ(first->width(), VStackTextField::fieldWidth);

    // Typing alone leaves the owner's value; Return commits, clamped.
    first->lineEdit()->setFocus();
    first->lineEdit()->selectAll();
    QTest::keyClicks(first->lineEdit(), QStringLiteral("250"));
    EXPECT_EQ(width, 40);
    QTest::keyClick(first->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(validations, 1);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(first->lineEdit()->text(), QStringLiteral("100"));

    // Return on an unchanged number validates again.
    QTest::keyClick(first->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(validations, 2);

    // Text that is no number: the last number is validated and shown.
    first->lineEdit()->selectAll();
    QTest::keyClicks(first->lineEdit(), QStringLiteral("abc"));
    QTest::keyClick(first->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(first->lineEdit()->text(), QStringLiteral("100"));

    // Leaving the field commits; an answer with a fraction is kept as it is
    // and shown truncated.
    first->lineEdit()->selectAll();
    QTest::keyClicks(first->lineEdit(), QStringLiteral("-20"));
    second->lineEdit()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(width, 0);
    EXPECT_EQ(first->lineEdit()->text(), QStringLiteral("0"));
    first->lineEdit()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(height, 10.5);
    EXPECT_EQ(second->lineEdit()->text(), QStringLiteral("10"));
    EXPECT_EQ(second->internalValue(), 10);
    const int before = validations;

    // A change made elsewhere shows at once, without the validator.
    width = 555.5;
    first->refresh();
    EXPECT_EQ(first->lineEdit()->text(), QLocale().toString(555));
    EXPECT_EQ(validations, before);
    EXPECT_EQ(first->captionLabel()->text(), QStringLiteral("Width"));

    HV::Testing::saveScreenshot(&window, QStringLiteral("VStackTextField-pair"));
}
