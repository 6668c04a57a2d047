/*
 * Drives the scaling view as a user would and compares the stored scaling after each step. The
 * view works through a binding to an optional value, where no value means that nothing is resized,
 * and it redraws when the owner of the value signals a change. Most tests bind it to a PNG format
 * inside a small window; one binds it to a conversion group's customizations to show that the view
 * doesn't depend on the owner's type. The checks cover the defaults of each type, the smallest
 * sizes, the letter-box colour and the symbols of the options.
 */
#include "TalvoUIKit/Editors/ScalingView.h"

#include "EditorTestSupport.h"

#include "TalvoUIKit/Editors/ColorWell.h"
#include "TalvoUIKit/Editors/FixedImageWidthComponents.h"
#include "TalvoUIKit/Editors/NumberField.h"
#include "TalvoUIKit/Editors/NumberTexts.h"
#include "TalvoUIKit/Editors/ScaleOptions+Icon.h"

#include "TalvoKit/Formats/Image/PNGFormat.h"
#include "TalvoKit/Queue/ConversionGroup.h"

#include "HVCoreUI/Pickers/EnumPicker.h"
#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QComboBox>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using EditorTesting::localeText;
using Options = ResolutionScaling::ScaleOptions;

namespace {

// Reads and writes go straight to the format through its getter and setter. The binding is given a
// plain pointer, so the format must outlive the views that use it.
HV::Binding<std::optional<Scaling>> scalingOf(BitmapImageFormat* format)
{
    return HV::Binding<std::optional<Scaling>>::property(format, &BitmapImageFormat::scaling,
                                                         &BitmapImageFormat::setScaling);
}

// A format and a window with the view bound to it. The order of the members matters: they are
// destroyed from the last to the first, so the window takes its view down while the format still
// exists.
struct ScalingWindow
{
    explicit ScalingWindow(bool showLabelIcon = false, std::optional<Scaling> initial = std::nullopt)
    {
        // The starting value is set before the view is built, so the view finds it at its first
        // display.
        format.setScaling(initial);
        auto* layout = new QVBoxLayout(&window);
        view = new ScalingView(scalingOf(&format), showLabelIcon);
        // Without this link the view would not learn of changes to the format that are made behind
        // its back.
        view->refreshOn(&format, &Format::changed);
        layout->addWidget(view);
        // The stretch takes the spare height, which keeps the rows together at the top of the
        // window.
        layout->addStretch(1);
        window.resize(460, 200);
    }


    PNGFormat format;
    QWidget window;
    ScalingView* view = nullptr;
};

// The default arguments equal what a new resolution scaling is expected to have, so
// resolution(1024, 768) stands for the value stored when resizing is switched on.
ResolutionScaling resolution(qint64 width, qint64 height, Options options = Options::scaleDownToFit,
                             ResolutionScaling::Color color = ResolutionScaling::Color::black())
{
    return ResolutionScaling(width, height, options, color);
}

} // namespace

// Resize on stores the default resolution scaling; a new type stores its
// default, whatever was entered; the option picker's letter-box adds the
// colour row; off stores nothing.
TEST(ScalingView, ResizeTypeAndOptionsStoreWholeValues)
{
    ScalingWindow window;
    // The window is shown first, since isVisible() would be false for hidden and for wanted rows
    // alike otherwise.
    window.window.show();
    EXPECT_FALSE(window.view->resizeToggle()->isChecked());
    EXPECT_FALSE(window.view->typePicker()->isVisible());
    EXPECT_FALSE(window.view->letterBoxRow()->isVisible());
    HV::Testing::saveScreenshot(&window.window, QStringLiteral("ScalingView-off"));

    window.view->resizeToggle()->click();
    EXPECT_EQ(window.format.scaling(), Scaling::resolution(resolution(1024, 768)));
    EXPECT_EQ(window.view->typePicker()->comboBox()->currentText(), QStringLiteral("Resolution"));
    // 1024 is shown with the locale's group separator, while 768 has too few digits for one.
    EXPECT_EQ(window.view->widthField()->text(), localeText("1,024", "1.024"));
    EXPECT_EQ(window.view->heightField()->text(), QStringLiteral("768"));
    EXPECT_TRUE(window.view->widthField()->isVisible());
    EXPECT_EQ(window.view->scaleOptionsPicker()->comboBox()->currentText(), QStringLiteral("Scale Down"));
    EXPECT_FALSE(window.view->scaleOptionsPicker()->comboBox()->itemIcon(0).isNull());

    // Typing needs the keyboard focus, so the window must be the active one from here on.
    ASSERT_TRUE(HV::Testing::showActivated(&window.window));
    // The 0 is raised to the smallest size and the height typed next leaves it alone: each field
    // replaces its own side and keeps the other.
    EditorTesting::typeAndReturn(window.view->widthField(), QStringLiteral("0"));
    EditorTesting::typeAndReturn(window.view->heightField(), QStringLiteral("480"));
    EXPECT_EQ(window.format.scaling(), Scaling::resolution(resolution(ScalingView::minimumDimension, 480)));
    // Text that is no number changes nothing in the format, and the field goes back to the stored
    // 480.
    EditorTesting::typeAndReturn(window.view->heightField(), QStringLiteral("tall"));
    EXPECT_EQ(window.format.scaling(), Scaling::resolution(resolution(ScalingView::minimumDimension, 480)));
    EXPECT_EQ(window.view->heightField()->text(), QStringLiteral("480"));

    EditorTesting::pickInPopUp(window.view->typePicker()->comboBox(), QStringLiteral("Percentual"));
    EXPECT_EQ(window.format.scaling(), Scaling::percentual(100));
    EXPECT_TRUE(window.view->percentageField()->isVisible());
    EXPECT_FALSE(window.view->widthField()->isVisible());
    // A percentage above 100 is kept, so the view allows enlarging as well.
    EditorTesting::typeAndReturn(window.view->percentageField(), QStringLiteral("250"));
    EXPECT_EQ(window.format.scaling(), Scaling::percentual(250));
    HV::Testing::saveScreenshot(&window.window, QStringLiteral("ScalingView-percentual"));
    // Going back to the resolution gives 1024 x 768 and not the 16 x 480 entered before, because
    // the type picker starts each type from its default.
    EditorTesting::pickInPopUp(window.view->typePicker()->comboBox(), QStringLiteral("Resolution"));
    EXPECT_EQ(window.format.scaling(), Scaling::resolution(resolution(1024, 768)));

    // Choosing an option keeps the size and changes only the option; the colour row appears with
    // black as its first colour.
    EditorTesting::pickInPopUp(window.view->scaleOptionsPicker()->comboBox(), QStringLiteral("Fixed with Letterbox"));
    EXPECT_EQ(window.format.scaling(), Scaling::resolution(resolution(1024, 768, Options::fixedWithLetterBox)));
    EXPECT_TRUE(window.view->letterBoxRow()->isVisible());
    EXPECT_EQ(window.view->letterBoxWell()->color(), QColor(Qt::black));
    HV::Testing::saveScreenshot(&window.window, QStringLiteral("ScalingView-letterbox"));
    EditorTesting::pickInPopUp(window.view->scaleOptionsPicker()->comboBox(), QStringLiteral("Fixed"));
    EXPECT_FALSE(window.view->letterBoxRow()->isVisible());

    // Switching off stores an empty optional, which is different from a scaling of 100 percent.
    window.view->resizeToggle()->click();
    EXPECT_EQ(window.format.scaling(), std::nullopt);
    EXPECT_FALSE(window.view->typePicker()->isVisible());
}

// Sizes and percentages below the smallest are stored as the smallest, and
// the field shows what was stored: a resize never holds a size that the
// conversion would have to ignore.
TEST(ScalingView, SizesBelowTheSmallestAreClampedVisibly)
{
    ScalingWindow window(false, Scaling::resolution(resolution(640, 360)));
    ASSERT_TRUE(HV::Testing::showActivated(&window.window));
    // The cases run one after another on the same view. After "0" has stored 16, "-5" stores 16
    // again, so the field has to correct its text even though the value stays the same. "15" and
    // "16" lie on both sides of the limit, and "320" shows that larger sizes pass unchanged.
    const struct {
        bool width;
        const char* typed;
        qint64 stored;
    } sizes[] = {
        {true, "0", 16}, {true, "-5", 16}, {true, "15", 16}, {true, "16", 16}, {true, "320", 320},
        {false, "0", 16}, {false, "-5", 16}, {false, "1", 16}, {false, "200", 200},
    };
    for (const auto& entry : sizes) {
        NumberField* field = entry.width ? window.view->widthField() : window.view->heightField();
        EditorTesting::typeAndReturn(field, QString::fromLatin1(entry.typed));
        // The result is empty if the scaling is a percentage, so the assertion also guards against
        // the type changing by accident.
        const std::optional<ResolutionScaling> stored = window.format.scaling()->resolutionScaling();
        ASSERT_TRUE(stored) << entry.typed;
        EXPECT_EQ(entry.width ? stored->width() : stored->height(), entry.stored) << entry.typed;
        EXPECT_EQ(field->text(), TalvoUIKit::NumberTexts::integerText(entry.stored)) << entry.typed;
    }
    HV::Testing::saveScreenshot(&window.window, QStringLiteral("ScalingView-clamped"));

    EditorTesting::pickInPopUp(window.view->typePicker()->comboBox(), QStringLiteral("Percentual"));
    const struct {
        const char* typed;
        qint64 stored;
    } percentages[] = {{"0", 1}, {"-20", 1}, {"1", 1}, {"75", 75}};
    for (const auto& entry : percentages) {
        EditorTesting::typeAndReturn(window.view->percentageField(), QString::fromLatin1(entry.typed));
        EXPECT_EQ(window.format.scaling(), Scaling::percentual(entry.stored)) << entry.typed;
        // The plain number is enough for comparison here, as the values are too small to be
        // grouped.
        EXPECT_EQ(window.view->percentageField()->text(), QString::number(entry.stored)) << entry.typed;
    }
}

// The colour dialog's choice is stored as opaque sRGB, keeping the size and
// option; later size edits keep the colour.
TEST(ScalingView, TheLetterBoxColourIsStoredAsOpaqueRGB)
{
    // The test starts with the letter-box option, since the colour well can only be clicked while
    // its row is shown.
    ScalingWindow window(false, Scaling::resolution(resolution(640, 360, Options::fixedWithLetterBox)));
    ASSERT_TRUE(HV::Testing::showActivated(&window.window));
    QTest::mouseClick(window.view->letterBoxWell(), Qt::LeftButton);
    QColorDialog* dialog = window.view->letterBoxWell()->dialog();
    ASSERT_TRUE(dialog);
    // The dialog may need some turns of the event loop to appear, so the test waits for it before
    // using it.
    ASSERT_TRUE(HV::Testing::waitUntil([dialog] { return dialog->isVisible(); }));
    // The alpha of 128 is there to be dropped. The red of 255 becomes 1.0 and the other channels
    // 0, giving Color(1, 0, 0), and the well shows the opaque red as well.
    dialog->setCurrentColor(QColor(255, 0, 0, 128));
    dialog->accept();
    const std::optional<ResolutionScaling> stored = window.format.scaling()->resolutionScaling();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->letterBoxColor(), ResolutionScaling::Color(1, 0, 0));
    EXPECT_EQ(stored->resolution(), Resolution(640, 360));
    EXPECT_EQ(stored->scaleOptions(), Options::fixedWithLetterBox);
    EXPECT_EQ(window.view->letterBoxWell()->color(), QColor(255, 0, 0));
    // Only the width may change: 640 x 360 becomes 720 x 360 with the same option and the same
    // red.
    EditorTesting::typeAndReturn(window.view->widthField(), QStringLiteral("720"));
    EXPECT_EQ(window.format.scaling(),
              Scaling::resolution(resolution(720, 360, Options::fixedWithLetterBox, ResolutionScaling::Color(1, 0, 0))));
    HV::Testing::saveScreenshot(&window.window, QStringLiteral("ScalingView-red-letterbox"));
}

// A percentage at first display picks "Percentual"; the icon form shows the
// symbol beside "Resize"; the group's customizations take part too.
TEST(ScalingView, FollowsAGroupsCustomizations)
{
    ConversionGroup group(QStringLiteral("Pictures"), QStringLiteral("scaling-group"));
    group.modifyCustomizations([](GroupCustomizations& customizations) { customizations.scaling = Scaling::percentual(50); });
    // This binding is made of two functions instead of a property, because the scaling is one
    // field within the group's customizations. Both hold the group by reference, so the group is
    // declared before the view and outlives it.
    const HV::Binding<std::optional<Scaling>> scaling(
        [&group] { return group.customizations().scaling; },
        [&group](const std::optional<Scaling>& value) {
            // The change goes through modifyCustomizations, so the other customizations stay as
            // they are.
            group.modifyCustomizations([&value](GroupCustomizations& customizations) { customizations.scaling = value; });
        });
    ScalingView view(scaling, true);
    view.refreshOn(&group, &ConversionGroup::customizationsChanged);
    view.resize(460, view.sizeHint().height());
    view.show();
    // The view takes the type from the stored value: 50 percent selects the percentual type
    // without a user's choice.
    EXPECT_EQ(view.scalingType(), ScalingView::ScalingType::percentual);
    EXPECT_EQ(view.typePicker()->comboBox()->currentText(), QStringLiteral("Percentual"));
    EXPECT_EQ(view.percentageField()->text(), QStringLiteral("50"));
    auto* toggle = view.findChild<TalvoUIKit::FixedImageSizeToggle*>();
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->label()->systemImage(), QStringLiteral("arrow.down.left.and.arrow.up.right"));
    EXPECT_EQ(toggle->label()->title(), QStringLiteral("Resize"));
    HV::Testing::saveScreenshot(&view, QStringLiteral("ScalingView-icon-percentual"));

    // The group is changed from outside while the view is open, and the view has to switch its
    // type as well as its numbers.
    group.modifyCustomizations([](GroupCustomizations& customizations) {
        customizations.scaling = Scaling::resolution(ResolutionScaling(800, 600, Options::fixed));
    });
    EXPECT_EQ(view.widthField()->text(), QStringLiteral("800"));
    EXPECT_EQ(view.typePicker()->comboBox()->currentText(), QStringLiteral("Resolution"));
    // Switching off in the view clears the scaling in the group itself, so the binding works in
    // both directions.
    view.resizeToggle()->click();
    EXPECT_EQ(group.customizations().scaling, std::nullopt);
}

// Each scale option's label comes from the kit and its symbol from the
// editors; the names are in the symbol table.
TEST(ScalingView, ScaleOptionsHaveTheirSymbols)
{
    const struct
    {
        Options options;
        const char* label;
        const char* symbol;
    } cases[] = {
        {Options::scaleDownToFit, "Scale Down", "arrow.up.right.and.arrow.down.left.rectangle"},
        {Options::scaleUpOrDownToFit, "Scale Up or Down", "arrow.down.left.and.arrow.up.right.rectangle"},
        {Options::fixed, "Fixed", "rectangle"},
        {Options::fixedWithLetterBox, "Fixed with Letterbox", "distribute.vertical"},
    };
    for (const auto& entry : cases) {
        const QString symbol = QString::fromLatin1(entry.symbol);
        EXPECT_EQ(PickerOption<Options>(entry.options).label(), QString::fromLatin1(entry.label));
        // The name is checked on its own, because two empty images would compare as equal and hide
        // a symbol that is missing from the table.
        EXPECT_TRUE(HV::isKnownSymbol(symbol)) << entry.symbol;
        // QIcon has no comparison, so both icons are drawn at the same size and compared as
        // images.
        EXPECT_EQ(TalvoUIKit::icon(entry.options).pixmap(16).toImage(), HV::symbolIcon(symbol).pixmap(16).toImage())
            << entry.symbol;
    }
}
