/*
 * Drives the image filter chain editor through its own widgets and checks what ends up in the
 * preset, the preview and the parameter views. The chain lives in the preset: tiles, menu actions,
 * drops and direct calls change it through the editor, and the tests then read it back with the
 * two helpers below. The editor tests build a fresh preset first and the editor on top of it, so
 * the preset outlives the editor that refers to it. The customization tests need no editor: they
 * build a parameter view straight from a filter, move its controls and compare the filter's
 * values. Screenshots are saved along the way, but no assertion depends on them.
 */
#include "TalvoUIKit/DocumentEditors/ImageFilterEditorView.h"

#include "EditorTestSupport.h"

#include "TalvoUIKit/DocumentEditors/ImageFilter+Customization.h"
#include "TalvoUIKit/DocumentEditors/ImageFilterSuggestion.h"
#include "TalvoUIKit/DocumentEditors/ImageFilterSuggestionsStrip.h"
#include "TalvoUIKit/Editors/ColorWell.h"
#include "TalvoUIKit/Editors/ContinuousSlider.h"
#include "TalvoUIKit/Editors/DecimalSlider.h"
#include "TalvoUIKit/Editors/EditFiltersSection.h"
#include "TalvoUIKit/Editors/NumberField.h"

#include "TalvoKit/Arguments/ImageFilters/BlurImageFilters.h"
#include "TalvoKit/Arguments/ImageFilters/ColorAdjustmentImageFilters.h"
#include "TalvoKit/Arguments/ImageFilters/ColorEffectImageFilters.h"
#include "TalvoKit/Arguments/ImageFilters/SharpenImageFilters.h"
#include "TalvoKit/Arguments/ImageFilters/StylizeImageFilters.h"
#include "TalvoKit/Presets/ImagePresets.h"

#include "HVCoreUI/Pickers/EnumPicker.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Flattens a chain to its names in chain order, so that one comparison covers content, order and
// length.
QStringList names(const ImageFilter::Filters& filters)
{
    QStringList list;
    for (const std::shared_ptr<ImageFilter>& filter : filters)
        list.append(filter->filterName());
    return list;
}

// Gives a borrowed pointer to the filter at an offset, or null both when the offset is out of
// range and when the filter there is of another class. The preset keeps the ownership, so the
// pointer must not be used after that filter has left the chain.
template<typename T>
T* only(const ImagePreset& preset, qsizetype offset)
{
    return dynamic_cast<T*>(preset.filters().value(offset).get());
}

} // namespace

// An empty chain: no preview, "No Filters Added", the fifteen recipes in
// order. "Mono" replaces a chain of five with its two filters, and the
// preview's pixels are grey; recipes make new filters each time.
TEST(ImageFilterEditorView, RecipesReplaceTheChainAndThePreviewFollows)
{
    JPEGPreset preset(QStringLiteral("t.chain"), QStringLiteral("JPEG"));
    ImageFilterEditorView editor(preset);
    editor.resize(840, 720);
    editor.show();
    // isHidden() reads the widget's own hidden state and, unlike isVisible(), does not depend on
    // whether its parents are on screen.
    EXPECT_TRUE(editor.previewLabel()->isHidden());
    EXPECT_FALSE(editor.placeholder()->isHidden());
    EXPECT_TRUE(editor.placeholder()->findChild<QLabel*>() != nullptr);
    QStringList tiles;
    for (QToolButton* tile : editor.suggestions()->tiles())
        tiles.append(tile->text());
    EXPECT_EQ(tiles, QStringList({"Vivid", "Warm", "Cool", "Dramatic", "Vintage", "Noir", "Soft Glow", "Golden Hour",
                                  "Cinematic", "Crisp", "Mono", "Chrome", "Faded", "Instant", "Pop Art"}));
    HV::Testing::saveScreenshot(&editor, QStringLiteral("ImageFilterEditorView-Empty"));

    // Five filters are more than a recipe brings. Appending the two of "Mono" would give seven and
    // overwriting in place would leave three blurs behind, so a size of two proves a replacement.
    for (int count = 0; count < 5; ++count)
        editor.addFilter(GaussianBlurImageFilter().filterClass());
    ASSERT_EQ(preset.filters().size(), 5);
    // Offset 10, counted from zero, is "Mono" in the list of tiles checked above.
    QToolButton* mono = editor.suggestions()->tiles().at(10);
    mono->click();
    ASSERT_EQ(names(preset.filters()), QStringList({"Photo Effect", "Color Controls"}));
    ASSERT_TRUE(only<PhotoEffectImageFilter>(preset, 0));
    EXPECT_EQ(only<PhotoEffectImageFilter>(preset, 0)->effect(), PhotoEffectImageFilter::Effect::mono);
    const ColorControlsImageFilter* controls = only<ColorControlsImageFilter>(preset, 1);
    ASSERT_TRUE(controls);
    EXPECT_EQ(controls->contrast(), 1.05);
    // Brightness and saturation are compared with a newly made filter instead of fixed numbers, so
    // the test states that the recipe leaves them at their defaults, whatever those are.
    EXPECT_EQ(controls->brightness(), ColorControlsImageFilter().brightness());
    EXPECT_EQ(controls->saturation(), ColorControlsImageFilter().saturation());
    // Holding a shared pointer keeps the old filter alive after it leaves the chain. Otherwise its
    // address could be reused for the new filter, and the inequality below could fail by chance.
    const std::shared_ptr<ImageFilter> first = preset.filters().at(0);
    mono->click();
    EXPECT_EQ(preset.filters().size(), 2);
    EXPECT_NE(preset.filters().at(0), first);

    EXPECT_FALSE(editor.previewLabel()->isHidden());
    EXPECT_TRUE(editor.placeholder()->isHidden());
    const QImage preview = editor.previewImage();
    ASSERT_EQ(preview.size(), ImageFilterSuggestion::filterPreviewImage().size());
    // Samples a grid, each 13th column of each 17th row, instead of all pixels. A pixel is grey
    // when its three channels are exactly equal, and a single other pixel fails the test.
    int coloured = 0;
    for (int y = 0; y < preview.height(); y += 17) {
        for (int x = 0; x < preview.width(); x += 13) {
            const QColor pixel = preview.pixelColor(x, y);
            if (pixel.red() != pixel.green() || pixel.green() != pixel.blue())
                ++coloured;
        }
    }
    EXPECT_EQ(coloured, 0);
    // The sample picture itself is colourful.
    const QColor sample = ImageFilterSuggestion::filterPreviewImage().pixelColor(20, 160);
    // Guards the count above: with a grey sample picture, zero coloured pixels would say nothing
    // about the filter.
    EXPECT_NE(sample.red(), sample.green());
    QApplication::processEvents();
    HV::Testing::saveScreenshot(&editor, QStringLiteral("ImageFilterEditorView-Mono"));
}

// "Add Filter" lists the 24 classes sorted by name; adding appends a section,
// every section but the last shows the arrow; deleting and moving keep the
// order of the others; a parameter change renders the preview again.
TEST(ImageFilterEditorView, AddsRemovesAndMovesFilters)
{
    JPEGPreset preset(QStringLiteral("t.chain"), QStringLiteral("JPEG"));
    ImageFilterEditorView editor(preset);
    QStringList menu;
    // Qt reads a single "&" in an action's text as a shortcut mark, so a literal one is doubled
    // there. "Highlights && Shadows" is turned back into "Highlights & Shadows" before names are
    // compared and sorted.
    for (QAction* action : editor.addFilterButton()->menu()->actions())
        menu.append(QString(action->text()).replace(QStringLiteral("&&"), QStringLiteral("&")));
    EXPECT_EQ(menu.size(), 24);
    EXPECT_TRUE(menu.contains(QStringLiteral("Highlights & Shadows")));
    QStringList sorted = menu;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(menu, sorted);
    EXPECT_EQ(menu.first(), QStringLiteral("Bloom"));
    EXPECT_EQ(menu.last(), QStringLiteral("Vignette"));

    // None of these three names holds an ampersand, so they can be compared with the action texts
    // directly. The order of triggering is the order expected in the chain.
    for (const char* name : {"Invert Colors", "Sepia", "Gamma"}) {
        for (QAction* action : editor.addFilterButton()->menu()->actions()) {
            if (action->text() == QLatin1String(name))
                action->trigger();
        }
    }
    ASSERT_EQ(names(preset.filters()), QStringList({"Invert Colors", "Sepia", "Gamma"}));
    QApplication::processEvents();
    ASSERT_EQ(editor.sections().size(), 3);
    // The arrow is looked up by its object name; findChild() gives null when a section has none,
    // which is what the last section must show.
    EXPECT_TRUE(editor.sections().at(0)->findChild<QLabel*>(QStringLiteral("FilterArrow")));
    EXPECT_TRUE(editor.sections().at(1)->findChild<QLabel*>(QStringLiteral("FilterArrow")));
    EXPECT_FALSE(editor.sections().at(2)->findChild<QLabel*>(QStringLiteral("FilterArrow")));
    // The inversion has no parameter view: its section holds its header only.
    EXPECT_FALSE(editor.sections().at(0)->findChild<QWidget*>(QStringLiteral("ImageFilterCustomizationsView")));

    // Dragging the last section's header onto the first section moves it
    // to the top.
    editor.resize(840, 900);
    editor.show();
    QApplication::processEvents();
    auto* data = new QMimeData;
    // The drag carries the offset of the moved filter as decimal text: "2" is "Gamma", the third
    // in the chain.
    data->setData(QStringLiteral("application/x-talvo-filter-offset"), QByteArray("2"));
    QWidget* top = editor.sections().at(0);
    // The drop point lies 4 pixels below the upper edge of the first section, at half its width,
    // converted to the editor's coordinates because the drop is sent to the editor.
    EXPECT_TRUE(HV::Testing::dropOn(&editor, data, top->mapTo(&editor, QPoint(top->width() / 2, 4)), Qt::MoveAction));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return names(preset.filters()).first() == QStringLiteral("Gamma"); }));
    EXPECT_EQ(names(preset.filters()), QStringList({"Gamma", "Invert Colors", "Sepia"}));
    // The target offset counts positions before the filter is taken out. In a chain of three, 3
    // therefore means behind the last one, and "Gamma" goes from the front to the end.
    editor.moveFilter(0, 3);
    EXPECT_EQ(names(preset.filters()), QStringList({"Invert Colors", "Sepia", "Gamma"}));

    const QImage before = editor.previewImage();
    // The filter is changed directly, not through a control of the editor, so a new preview shows
    // that the editor follows the model itself.
    only<SepiaToneImageFilter>(preset, 1)->setIntensity(0.1);
    EXPECT_NE(editor.previewImage(), before);

    // The delete button of the middle section.
    QApplication::processEvents();
    // Without a name, findChild() returns the first push button it finds in the section, and the
    // chain checked below shows that this one deletes.
    auto* remove = editor.sections().at(1)->findChild<QPushButton*>();
    ASSERT_TRUE(remove);
    remove->click();
    EXPECT_EQ(names(preset.filters()), QStringList({"Invert Colors", "Gamma"}));
    QApplication::processEvents();
    // Offset 0 twice empties the chain, since the second filter moves to the front once the first
    // is gone.
    editor.removeFilter(0);
    editor.removeFilter(0);
    EXPECT_TRUE(preset.filters().isEmpty());
    EXPECT_FALSE(editor.placeholder()->isHidden());
}

// The filters section's "Edit..." opens the chain editor in a sheet, and its
// footer follows each change made there.
TEST(ImageFilterEditorView, OpensFromTheFiltersSection)
{
    JPEGPreset preset(QStringLiteral("t.chain"), QStringLiteral("JPEG"));
    QWidget window;
    // The window owns the section as its parent and deletes it, so the test must not.
    auto* section = new EditFiltersSection(preset, &window);
    window.resize(480, 200);
    ASSERT_TRUE(HV::Testing::showActivated(&window));
    ASSERT_FALSE(section->editButton()->isHidden());
    section->editButton()->click();
    ImageFilterEditorView* editor = nullptr;
    // The condition also stores what it finds, so the pointer is set as soon as the wait succeeds.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return (editor = window.findChild<ImageFilterEditorView*>()) != nullptr; }));
    // Tile 1 is "Warm", whose two filters give the footer text below, joined by an arrow in chain
    // order.
    editor->suggestions()->tiles().at(1)->click();
    EXPECT_EQ(section->footer()->text(), QStringLiteral("Temperature & Tint \u279C Vibrance"));
    editor->removeFilter(0);
    EXPECT_EQ(section->footer()->text(), QStringLiteral("Vibrance"));
    ASSERT_TRUE(HV::Testing::pressButton(editor, QStringLiteral("Done")));
    // Waits until the editor is no longer a child of the window; a merely hidden sheet would still
    // be found.
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return window.findChild<ImageFilterEditorView*>() == nullptr; }));
}

// An angle stored as π shows 180 and sliding to 90 stores π/2; a stored 4
// shows 229.18 and stays; "Contrast" clamps typed numbers to 0.25 … 4.
TEST(ImageFilterCustomization, AnglesShowDegreesAndFieldsClamp)
{
    MotionBlurImageFilter motion;
    motion.setAngle(std::numbers::pi);
    // The view has no parent here, so the test owns it. It is declared after the filter it refers
    // to and is therefore destroyed before it.
    std::unique_ptr<QWidget> view(ImageFilterCustomization::customizationView(motion));
    ASSERT_TRUE(view);
    auto* angle = view->findChild<DecimalSlider*>(QStringLiteral("Angle (°)"));
    ASSERT_TRUE(angle);
    EXPECT_EQ(angle->field()->text(), QStringLiteral("180"));
    EditorTesting::drag(angle->slider(), 180, 90);
    // 90 · π / 180 is compared exactly, so the stored angle must be the nearest double and not a
    // rounded one.
    EXPECT_EQ(motion.angle(), 1.5707963267948966);
    EditorTesting::drag(angle->slider(), 90, -180);
    EXPECT_EQ(motion.angle(), -3.141592653589793);
    // 4 · 180 / π is 229.183…, shown with two decimals. Showing it must not write the rounded
    // number back or pull it to the 180 end of the slider, so the angle is still exactly 4 below.
    motion.setAngle(4);
    QApplication::processEvents();
    EXPECT_EQ(angle->field()->text(), EditorTesting::localeText("229.18", "229,18"));
    EXPECT_EQ(motion.angle(), 4.0);

    ColorControlsImageFilter controls;
    std::unique_ptr<QWidget> controlsView(ImageFilterCustomization::customizationView(controls));
    auto* contrast = controlsView->findChild<DecimalSlider*>(QStringLiteral("Contrast"));
    ASSERT_TRUE(contrast);
    // Remembered to show that edits of the contrast leave the neighbouring parameter alone.
    const double brightness = controls.brightness();
    // 5 lies above the range and is stored as 4; the 0.1 typed next lies below it and is stored as
    // 0.25.
    EditorTesting::typeAndReturn(contrast->field(), QStringLiteral("5"));
    EXPECT_EQ(controls.contrast(), 4.0);
    EditorTesting::typeAndReturn(contrast->field(), EditorTesting::localeText("0.1", "0,1"));
    EXPECT_EQ(controls.contrast(), 0.25);
    EXPECT_EQ(controls.brightness(), brightness);
}

// Every class but the two without parameters has a view, with its rows in
// order; the photo effect offers its eight looks.
TEST(ImageFilterCustomization, EveryAdjustableClassHasItsRows)
{
    // An empty list of rows stands for a filter without a view. The monochrome filter lists only
    // "Intensity" because its colour is set in a colour well, which the search for sliders does
    // not find.
    const struct
    {
        std::shared_ptr<ImageFilter> filter;
        QStringList rows;
    } cases[] = {
        {std::make_shared<GaussianBlurImageFilter>(), {"Radius"}},
        {std::make_shared<ColorControlsImageFilter>(), {"Brightness", "Contrast", "Saturation"}},
        {std::make_shared<TemperatureAndTintImageFilter>(), {"Temperature (K)", "Tint"}},
        {std::make_shared<HighlightShadowAdjustImageFilter>(), {"Highlights", "Shadows", "Radius"}},
        {std::make_shared<ColorMonochromeImageFilter>(), {"Intensity"}},
        {std::make_shared<NoiseReductionImageFilter>(), {"Noise Level", "Sharpness"}},
        {std::make_shared<PointillizeImageFilter>(), {"Radius"}},
        {std::make_shared<ColorInvertImageFilter>(), {}},
        {std::make_shared<ComicEffectImageFilter>(), {}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.filter->filterName().toStdString());
        std::unique_ptr<QWidget> view(ImageFilterCustomization::customizationView(*entry.filter));
        if (entry.rows.isEmpty()) {
            EXPECT_FALSE(view);
            continue;
        }
        ASSERT_TRUE(view);
        QStringList rows;
        // Sliders carry their row's label as object name. Comparing whole lists also catches a row
        // too many or one out of order.
        for (DecimalSlider* slider : view->findChildren<DecimalSlider*>())
            rows.append(slider->objectName());
        EXPECT_EQ(rows, entry.rows);
    }
    DecimalSlider* noise = nullptr;
    NoiseReductionImageFilter noiseFilter;
    std::unique_ptr<QWidget> noiseView(ImageFilterCustomization::customizationView(noiseFilter));
    noise = noiseView->findChild<DecimalSlider*>(QStringLiteral("Noise Level"));
    EXPECT_EQ(noise->range().upperBound, 0.1);

    // A half-transparent pick stores only its red, green and blue.
    ColorMonochromeImageFilter monochrome;
    std::unique_ptr<QWidget> monochromeView(ImageFilterCustomization::customizationView(monochrome));
    auto* well = monochromeView->findChild<ColorWell*>();
    ASSERT_TRUE(well);
    // Emits the well's signal directly, so no colour dialog has to open. 51 / 255 is 0.2, and the
    // alpha of 128 has to be dropped.
    Q_EMIT well->colorPicked(QColor(255, 0, 51, 128));
    EXPECT_EQ(monochrome.red(), 1.0);
    EXPECT_EQ(monochrome.green(), 0.0);
    // 0 and 255 map to exact numbers, but 0.2 has no exact binary form and needs a tolerance.
    EXPECT_NEAR(monochrome.blue(), 0.2, 1e-6);
    QApplication::processEvents();
    // The well ends up showing the stored colour, which has no alpha, and so turns opaque.
    EXPECT_EQ(well->color().alpha(), 255);

    PhotoEffectImageFilter effect;
    std::unique_ptr<QWidget> effectView(ImageFilterCustomization::customizationView(effect));
    auto* picker = effectView->findChild<EnumPicker*>();
    ASSERT_TRUE(picker);
    QStringList looks;
    for (int row = 0; row < picker->count(); ++row)
        looks.append(picker->text(row));
    EXPECT_EQ(looks, QStringList({"Chrome", "Fade", "Instant", "Mono", "Noir", "Process", "Tonal", "Transfer"}));
    EditorTesting::pickInPopUp(picker->comboBox(), QStringLiteral("Noir"));
    EXPECT_EQ(effect.effect(), PhotoEffectImageFilter::Effect::noir);
}
