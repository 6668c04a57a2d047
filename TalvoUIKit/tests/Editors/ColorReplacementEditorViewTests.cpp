#include "TalvoUIKit/Editors/ColorReplacementEditorView.h"

#include "HVCoreUI/tests/support/Screenshots.h"

#include <QComboBox>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

// The standard value shows "Green" without a source well; choosing
// "Custom" makes the source black and shows the well, and "Green" brings
// the standard green back; the other fields never change with the source.
TEST(ColorReplacementEditorView, EditsTheValueInPlace)
{
    ImageColorReplacement value = ImageColorReplacement::standard();
    ColorReplacementEditorView view(HV::Binding<ImageColorReplacement>::variable(&value));
    view.resize(360, view.sizeHint().height());
    view.show();
    EXPECT_EQ(view.sourcePicker()->currentIndex(), 0);
    EXPECT_FALSE(view.sourceWell()->isVisible());
    EXPECT_EQ(view.toleranceSlider()->value(), 20);

    view.sourcePicker()->setCurrentIndex(1);
    Q_EMIT view.sourcePicker()->activated(1);
    EXPECT_EQ(value.sourceColor, QColor(Qt::black));
    EXPECT_EQ(value.targetColor, QColor(Qt::black));
    EXPECT_EQ(value.tolerance, 20);
    EXPECT_TRUE(view.sourceWell()->isVisible());
    HV::Testing::saveScreenshot(&view, QStringLiteral("ColorReplacementEditorView-custom"));

    // Picking the standard green in the well is the green choice again.
    view.setSourceColor(ColorReplacementEditorView::standardGreen());
    EXPECT_EQ(view.sourcePicker()->currentIndex(), 0);
    EXPECT_FALSE(view.sourceWell()->isVisible());

    // The tolerance stays within 0...255.
    view.toleranceSlider()->setValue(300);
    EXPECT_EQ(value.tolerance, 255);
    view.toleranceSlider()->setValue(-4);
    EXPECT_EQ(value.tolerance, 0);
    view.setTargetColor(QColor(Qt::red));
    EXPECT_EQ(value.targetColor, QColor(Qt::red));
    EXPECT_EQ(value.sourceColor, ColorReplacementEditorView::standardGreen());
}
