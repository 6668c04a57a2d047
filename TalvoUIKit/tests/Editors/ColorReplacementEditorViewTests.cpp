#include "TalvoUIKit/Editors/ColorReplacementEditorView.h"

#include "EditorTestSupport.h"

#include "TalvoUIKit/Editors/ColorWell.h"
#include "TalvoUIKit/Editors/ContinuousSlider.h"
#include "TalvoUIKit/Editors/IntegralSlider.h"
#include "TalvoUIKit/Editors/NumberField.h"

#include "TalvoKit/Presets/ColorReplacementPreset.h"

#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/InterfaceLanguage.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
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

namespace {

// The footer the colour-replacement preset's editor puts under the section.
QWidget* note()
{
    auto* label = new QLabel(QStringLiteral("Pixels near the source colour take the target colour."));
    label->setObjectName(QStringLiteral("note"));
    return label;
}

} // namespace

// Over a real preset: the default shows "Green", tolerance 20 on the
// whole-number slider and a black target; "Custom" changes only the source;
// the tolerance stays within 0...255 for drags and typing; the footer form
// shows its note, the plain form none; the wells' dialogs store their
// colours.
TEST(ColorReplacementEditorView, CompletedSectionOverAPreset)
{
    ColorReplacementPreset preset(QStringLiteral("com.halvard.test.color"), QStringLiteral("Colour"));
    const auto binding = HV::Binding<ImageColorReplacement>::property(&preset, &ColorReplacementPreset::colorReplacement,
                                                                      &ColorReplacementPreset::setColorReplacement);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new ColorReplacementEditorView(binding, note);
    auto* plain = new ColorReplacementEditorView(binding);
    QObject::connect(&preset, &ColorReplacementPreset::colorReplacementChanged, view, &ColorReplacementEditorView::refresh);
    QObject::connect(&preset, &ColorReplacementPreset::colorReplacementChanged, plain, &ColorReplacementEditorView::refresh);
    layout->addWidget(view);
    layout->addWidget(plain);
    window.resize(420, window.sizeHint().height());
    ASSERT_TRUE(HV::Testing::showActivated(&window));
    ASSERT_TRUE(view->footer());
    EXPECT_TRUE(view->footer()->isVisible());
    EXPECT_EQ(plain->footer(), nullptr);
    EXPECT_EQ(plain->findChild<QLabel*>(QStringLiteral("note")), nullptr);

    EXPECT_EQ(view->sourcePicker()->currentText(), QStringLiteral("Green"));
    EXPECT_FALSE(view->sourceWell()->isVisible());
    EXPECT_EQ(view->tolerance()->field()->text(), QStringLiteral("20"));
    EXPECT_EQ(view->tolerance()->range(), (IntegralSlider::Range{0, 255}));
    EXPECT_EQ(view->tolerance()->labelView()->accessibleName(), QStringLiteral("Tolerance"));
    EXPECT_EQ(static_cast<ColorWell*>(view->targetWell())->color(), QColor(Qt::black));
    EXPECT_EQ(ColorReplacementEditorView::standardGreen(), QColor::fromRgbF(0, 1, 0));
    HV::Testing::saveScreenshot(&window, QStringLiteral("ColorReplacementEditorView-footer"));

    view->sourcePicker()->setCurrentIndex(1);
    Q_EMIT view->sourcePicker()->activated(1);
    EXPECT_EQ(preset.colorReplacement(), (ImageColorReplacement{QColor(Qt::black), QColor(Qt::black), 20}));
    EXPECT_TRUE(view->sourceWell()->isVisible());
    EXPECT_TRUE(plain->sourceWell()->isVisible());

    EditorTesting::drag(view->tolerance()->slider(), 20, 300);
    EXPECT_EQ(preset.colorReplacement().tolerance, 255);
    EditorTesting::typeAndReturn(view->tolerance()->field(), QStringLiteral("-9"));
    EXPECT_EQ(preset.colorReplacement().tolerance, 0);
    EditorTesting::typeAndReturn(plain->tolerance()->field(), QStringLiteral("64"));
    EXPECT_EQ(preset.colorReplacement().tolerance, 64);
    EXPECT_EQ(view->tolerance()->field()->text(), QStringLiteral("64"));

    // The target well's dialog stores its colour and leaves the rest.
    QTest::mouseClick(view->targetWell(), Qt::LeftButton);
    auto* well = static_cast<ColorWell*>(view->targetWell());
    ASSERT_TRUE(well->dialog());
    well->dialog()->setCurrentColor(QColor(0, 0, 255, 200));
    well->dialog()->accept();
    EXPECT_EQ(preset.colorReplacement(), (ImageColorReplacement{QColor(Qt::black), QColor(0, 0, 255, 200), 64}));
    // Exactly the standard green in the source well is the green choice.
    QTest::mouseClick(view->sourceWell(), Qt::LeftButton);
    auto* source = static_cast<ColorWell*>(view->sourceWell());
    ASSERT_TRUE(source->dialog());
    source->dialog()->setCurrentColor(QColor(0, 255, 0));
    source->dialog()->accept();
    EXPECT_EQ(view->sourcePicker()->currentText(), QStringLiteral("Green"));
    EXPECT_FALSE(view->sourceWell()->isVisible());
    HV::Testing::saveScreenshot(&window, QStringLiteral("ColorReplacementEditorView-edited"));
}

// The section's five texts in German.
TEST(ColorReplacementEditorView, SpeaksGerman)
{
    const HV::Testing::ScopedInterfaceLanguage german(QStringLiteral("de"));
    ImageColorReplacement value = ImageColorReplacement::standard();
    ColorReplacementEditorView view(HV::Binding<ImageColorReplacement>::variable(&value));
    EXPECT_EQ(view.sourcePicker()->itemText(0), QStringLiteral("Grün"));
    EXPECT_EQ(view.sourcePicker()->itemText(1), QStringLiteral("Eigene"));
    EXPECT_EQ(view.sourcePicker()->accessibleName(), QStringLiteral("Quellfarbe"));
    EXPECT_EQ(view.tolerance()->accessibleName(), QStringLiteral("Toleranz"));
    EXPECT_EQ(view.targetWell()->accessibleName(), QStringLiteral("Zielfarbe"));
    view.resize(420, view.sizeHint().height());
    HV::Testing::saveScreenshot(&view, QStringLiteral("ColorReplacementEditorView-de"));
}
