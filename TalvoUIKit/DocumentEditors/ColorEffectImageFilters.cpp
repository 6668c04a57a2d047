/*
 * Adds the rows for the colour effect filters: plain sliders through the view, and a picker or a
 * colour well where a number is not enough. Those two rows are built here, so they also set up
 * here what the view does for sliders: the translated title, the object name and the refresh on
 * the filter's changed() signal.
 */
#include "TalvoUIKit/DocumentEditors/ColorEffectImageFilters.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/DocumentEditors/ImageFilterCustomizationsView.h"
#include "TalvoUIKit/Editors/ColorWell.h"

#include "TalvoKit/Arguments/ImageFilters/ColorEffectImageFilters.h"

#include "HVCoreUI/Pickers/EnumPicker.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/Localization/Localized.h"

#include <QColorSpace>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HV::Bundle::talvoUIKit());
}

void addEffectPicker(ImageFilterCustomizationsView& view, PhotoEffectImageFilter* filter)
{
    using Effect = PhotoEffectImageFilter::Effect;
    auto* picker = new EnumPicker(localized("Effect"),
                                  HV::Binding<Effect>::property(filter, &PhotoEffectImageFilter::effect,
                                                                &PhotoEffectImageFilter::setEffect),
                                  [](const Effect&) { return true; });
    // The untranslated name, so that finding the widget does not depend on the language.
    picker->setObjectName(QStringLiteral("Effect"));
    // Keeps the picker in step when the effect is changed from somewhere else.
    picker->refreshOn(filter, &ImageFilter::changed);
    // Added without a label, since the picker received the title itself; the row spans both
    // columns of the form.
    view.form()->addRow(picker);
}

// Links the well and the filter both ways: changed() repaints the well, and a picked colour is
// written back as three components.
void addColorWell(ImageFilterCustomizationsView& view, ColorMonochromeImageFilter* filter)
{
    auto* well = new ColorWell(&view);
    well->setObjectName(QStringLiteral("Color"));
    well->setShowsOpacity(false);
    // The well can outlive the filter, as replaced sections are deleted later, so both lambdas
    // check this pointer before use.
    QPointer<ColorMonochromeImageFilter> guarded(filter);
    auto show = [well, guarded] {
        if (guarded)
            well->setColor(QColor::fromRgbF(float(guarded->red()), float(guarded->green()), float(guarded->blue()), 1.0f));
    };
    // The signal reports later changes alone, so the first colour has to be set by hand.
    show();
    QObject::connect(filter, &ImageFilter::changed, well, show);
    QObject::connect(well, &ColorWell::colorPicked, well, [guarded](const QColor& picked) {
        if (!guarded)
            return;
        // A colour picked in another model, such as HSV, is converted first, as the filter stores
        // red, green and blue. An invalid colour stays invalid and leaves the filter as it was.
        const QColor rgb = picked.toRgb();
        if (!rgb.isValid()) {
            HVLog([&] { return QStringLiteral("Failed to convert ") + picked.name(QColor::HexArgb) + QStringLiteral(" to sRGB."); });
            return;
        }
        // The values come from a local copy, so a repaint of the well between two setters cannot
        // alter those still to be written.
        guarded->setRed(rgb.redF());
        guarded->setGreen(rgb.greenF());
        guarded->setBlue(rgb.blueF());
    });
    view.form()->addRow(localized("Color"), well);
}

} // namespace

namespace ColorEffectImageFilters {

bool addRows(ImageFilterCustomizationsView& view)
{
    using Range = DecimalSlider::Range;
    ImageFilter* filter = view.filter();
    if (auto* sepia = dynamic_cast<SepiaToneImageFilter*>(filter)) {
        view.addSlider("Intensity", sepia, &SepiaToneImageFilter::intensity, &SepiaToneImageFilter::setIntensity, Range(0, 1));
    } else if (auto* effect = dynamic_cast<PhotoEffectImageFilter*>(filter)) {
        addEffectPicker(view, effect);
    } else if (auto* posterize = dynamic_cast<ColorPosterizeImageFilter*>(filter)) {
        view.addSlider("Levels", posterize, &ColorPosterizeImageFilter::levels, &ColorPosterizeImageFilter::setLevels, Range(2, 30));
    } else if (auto* monochrome = dynamic_cast<ColorMonochromeImageFilter*>(filter)) {
        addColorWell(view, monochrome);
        view.addSlider("Intensity", monochrome, &ColorMonochromeImageFilter::intensity,
                       &ColorMonochromeImageFilter::setIntensity, Range(0, 1));
    } else if (auto* vignette = dynamic_cast<VignetteImageFilter*>(filter)) {
        view.addSlider("Intensity", vignette, &VignetteImageFilter::intensity, &VignetteImageFilter::setIntensity, Range(-1, 1));
        view.addSlider("Radius", vignette, &VignetteImageFilter::radius, &VignetteImageFilter::setRadius, Range(0, 2));
    } else {
        // Colour inversion belongs to this family but has no parameters: true with no rows, which
        // customizationView() turns into null.
        return dynamic_cast<ColorInvertImageFilter*>(filter) != nullptr;
    }
    return true;
}

} // namespace ColorEffectImageFilters
