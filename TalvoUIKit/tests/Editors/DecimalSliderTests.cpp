/*
 * Drives a slider with its bound labels and number field through a binding to a plain double, and
 * checks both directions: what a stored value shows, and what typing or dragging stores. A plain
 * double announces no change, so a test that sets the value itself calls refresh() before it reads
 * the field. Texts with a fraction are expected through localeText, given an English and a German
 * form, since the decimal sign follows the locale.
 */
#include "TalvoUIKit/Editors/DecimalSlider.h"

#include "EditorTestSupport.h"

#include "TalvoUIKit/Editors/ContinuousSlider.h"
#include "TalvoUIKit/Editors/NumberField.h"

#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

using EditorTesting::localeText;

namespace {

struct DecimalWindow
{
    explicit DecimalWindow(DecimalSlider::Range range)
    {
        auto* layout = new QVBoxLayout(&window);
        slider = new DecimalSlider(QStringLiteral("Intensity"), HV::Binding<double>::variable(&value), range);
        layout->addWidget(slider);
        // A second focusable widget gives the focus somewhere to go when a test leaves the field.
        elsewhere = new QWidget;
        elsewhere->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(elsewhere);
        window.resize(460, window.sizeHint().height());
    }

    // Declared before the window and so destroyed after it: the slider's binding holds this
    // variable's address.
    double value = 0;
    QWidget window;
    DecimalSlider* slider = nullptr;
    QWidget* elsewhere = nullptr;
};

} // namespace

// Bounds and field show the locale's numbers with at most two fraction
// digits; typed numbers are stored clamped, text that is no number changes
// nothing, on Return and on leaving the field alike.
TEST(DecimalSlider, ShowsLocaleNumbersAndClampsWhatItStores)
{
    {
        DecimalWindow window({0, 1});
        EXPECT_EQ(window.slider->lowerBoundLabel()->text(), QStringLiteral("0"));
        EXPECT_EQ(window.slider->upperBoundLabel()->text(), QStringLiteral("1"));
        EXPECT_EQ(window.slider->field()->width(), DecimalSlider::fieldWidth);
        const struct
        {
            double value;
            QString shown;
        } shown[] = {{0.5, localeText("0.5", "0,5")}, {0.333, localeText("0.33", "0,33")}, {2, QStringLiteral("2")}};
        for (const auto& entry : shown) {
            window.value = entry.value;
            window.slider->refresh();
            EXPECT_EQ(window.slider->field()->text(), entry.shown);
        }
        // A value outside the range shows unchanged, the slider at its end.
        EXPECT_EQ(window.slider->slider()->value(), window.slider->slider()->maximum());
        // Showing does not write back: the bound double is still 2, not clamped to 1.
        EXPECT_EQ(window.value, 2);
    }
    const struct
    {
        QString typed;
        double stored;
        QString shownAfter;
    } typed[] = {
        {QStringLiteral("150"), 100, QStringLiteral("100")},
        {QStringLiteral("-3"), 0, QStringLiteral("0")},
        {localeText("12.25", "12,25"), 12.25, localeText("12.25", "12,25")},
        {QStringLiteral("abc"), 40, QStringLiteral("40")},
    };
    for (const bool onReturn : {true, false}) {
        for (const auto& entry : typed) {
            SCOPED_TRACE(entry.typed.toStdString());
            // Each entry gets its own window starting at 40, so no result carries over to the
            // next; after "abc", 40 can only be the starting value.
            DecimalWindow window({0, 100});
            window.value = 40;
            window.slider->refresh();
            ASSERT_TRUE(HV::Testing::showActivated(&window.window));
            if (onReturn)
                EditorTesting::typeAndReturn(window.slider->field(), entry.typed);
            else
                EditorTesting::typeAndLeave(window.slider->field(), entry.typed, window.elsewhere);
            EXPECT_EQ(window.value, entry.stored);
            EXPECT_EQ(window.slider->field()->text(), entry.shownAfter);
        }
    }
}

// A drag stores the real number under the pointer; beyond the ends it
// stores exactly the bound.
TEST(DecimalSlider, DragsStoreRealNumbersAndTheExactBounds)
{
    DecimalWindow window({-1, 1});
    window.window.show();
    EditorTesting::drag(window.slider->slider(), 0, 0.5);
    // The pointer moves in whole pixels, so the value is only near 0.5. The text check below is
    // tighter on the low side: 0.492 would pass here but not show as 0.5.
    EXPECT_NEAR(window.value, 0.5, 0.01);
    EXPECT_EQ(window.slider->field()->text(), localeText("0.5", "0,5"));
    EditorTesting::drag(window.slider->slider(), 0.5, 1);
    // Compared exactly, unlike the middle of the range: at an end the bound itself is stored, not
    // a number worked out from a pixel.
    EXPECT_EQ(window.value, 1);
    EditorTesting::drag(window.slider->slider(), 1, -1);
    EXPECT_EQ(window.value, -1);
    HV::Testing::saveScreenshot(&window.window, QStringLiteral("DecimalSlider"));
}
