/*
 * Builds a warning view with an empty and a filled text, checks its parts and counts yellow pixels
 * in a screenshot. It then repeats the text checks in German.
 */
#include "TalvoUIKit/Editors/WarningView.h"

#include "HVCoreUI/tests/support/InterfaceLanguage.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QLabel>

#include <gtest/gtest.h>

// The heading is the triangle and the bold "Warning" of the kit's tables,
// also over an empty text; the text shows as given, never translated.
TEST(WarningView, ShowsTheHeadingAndTheTextAsGiven)
{
    for (const QString& text : {QString(), QStringLiteral("Tolerance")}) {
        WarningView view(text);
        view.resize(280, view.sizeHint().height());
        view.show();
        EXPECT_EQ(view.heading()->text(), QStringLiteral("Warning"));
        EXPECT_TRUE(view.heading()->font().bold());
        // A child widget counts as visible only once its window is shown, so show() has to come
        // first.
        EXPECT_TRUE(view.symbol()->isVisible());
        EXPECT_FALSE(view.symbol()->pixmap().isNull());
        EXPECT_EQ(view.textLabel()->text(), text);
        const QImage shot = HV::Testing::saveScreenshot(&view, text.isEmpty() ? QStringLiteral("WarningView-empty")
                                                                             : QStringLiteral("WarningView"));
        // The triangle keeps its own yellow.
        const QRect triangle(view.symbol()->pos(), view.symbol()->size());
        // More than 10 pixels must pass: (255, 200, 0) counts, while white fails on its blue of
        // 255 and black on its red of 0.
        EXPECT_GT(HV::Testing::countPixels(shot, triangle,
                                           [](const QColor& color) {
                                               return color.red() > 200 && color.green() > 140 && color.blue() < 80;
                                           }),
                  10);
    }
    // The language holds until the end of the scope, and the view is built after the switch.
    const HV::Testing::ScopedInterfaceLanguage german(QStringLiteral("de"));
    WarningView view(QStringLiteral("Tolerance"));
    EXPECT_EQ(view.heading()->text(), QStringLiteral("Warnung"));
    EXPECT_EQ(view.textLabel()->text(), QStringLiteral("Tolerance"));
}
