/*
 * Builds the form for one image format by testing its concrete type and adding the rows that type
 * has settings for. make() is the only way in, as the constructor is private, and it filters out
 * formats for which the constructor would add no rows. The rows hold no copy of the settings: they
 * are bound to the format's getters and setters and refresh on its changed() signal. The
 * restrictions section below them takes the format through its base class and needs no type test.
 */
#include "TalvoUIKit/Editors/ImageFormatEditorView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/BitsPerSamplePicker.h"
#include "TalvoUIKit/Editors/CompressionView.h"
#include "TalvoUIKit/Editors/EditorSection.h"
#include "TalvoUIKit/Editors/ImageFormatRestrictionsSection.h"
#include "TalvoUIKit/Editors/IntegralSlider.h"
#include "TalvoUIKit/Editors/OptionPickerRow.h"

#include "TalvoKit/Formats/Image/HEICFormat.h"
#include "TalvoKit/Formats/Image/JPEGFormat.h"
#include "TalvoKit/Formats/Image/JPEGXLFormat.h"
#include "TalvoKit/Formats/Image/PNGFormat.h"
#include "TalvoKit/Formats/Image/WebPFormat.h"

#include "HVCoreUI/Bindings/ControlBindings.h"

#include "HVCore/Localization/Localized.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HV::Bundle::talvoUIKit());
}

// The "Path Extension" row over a format's extension choice.
template<typename F>
void addPathExtension(QFormLayout* form, QWidget* parent, F& format)
{
    using Extension = typename F::PathExtension;
    // Works for a format class that has a nested PathExtension enum and the pathExtensionOption
    // getter and setter; the choices are all cases of that enum.
    auto* row = new OptionPickerRow(localized("Path Extension"), std::function<QList<OptionPickerRow::Entry<Extension>>()>([] {
                                        return OptionPickerRow::entriesOf(KitEnums::allCases<Extension>());
                                    }),
                                    HV::Binding<Extension>::property(&format, &F::pathExtensionOption,
                                                                     &F::setPathExtensionOption),
                                    parent);
    row->refreshOn(&format, &Format::changed);
    row->addTo(form);
}

// Adds a whole-number slider row. The title is a localization key and is looked up here, since
// IntegralSlider shows titles as given.
void addSlider(QFormLayout* form, QWidget* parent, Format& format, const char* title, HV::Binding<int> value,
               IntegralSlider::Range range)
{
    // With a multiplier of 1 the displayed number is the stored one and the range is used
    // unchanged, so a lower bound of 0 stays 0; a larger multiplier would raise it to 1.
    auto* slider = new IntegralSlider(localized(title), HV::Bindings::convert<qint64>(value), 1, range, parent);
    slider->refreshOn(&format, &Format::changed);
    slider->addTo(form);
}

} // namespace

// The types tested here must match the branches of the constructor. A type added only there still
// gets null, and one added only here gets an "Advanced Options" section without rows.
ImageFormatEditorView* ImageFormatEditorView::make(BitmapImageFormat& format, QWidget* parent)
{
    const bool hasSettings = dynamic_cast<HEICFormat*>(&format) || dynamic_cast<JPEGFormat*>(&format)
                             || dynamic_cast<JPEGXLFormat*>(&format) || dynamic_cast<PNGFormat*>(&format)
                             || dynamic_cast<WebPFormat*>(&format);
    return hasSettings ? new ImageFormatEditorView(format, parent) : nullptr;
}

ImageFormatEditorView::ImageFormatEditorView(BitmapImageFormat& format, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_advancedOptions = new EditorSection(localized("Advanced Options"), this);
    QFormLayout* form = m_advancedOptions->form();
    // The rows' widgets are children of the section, not of this view, so they go when the section
    // goes.
    QWidget* owner = m_advancedOptions;
    if (auto* heic = dynamic_cast<HEICFormat*>(&format)) {
        (new BitsPerSamplePicker(format, owner))->addTo(form);
        form->addRow(new CompressionView(FormatWithCompression(*heic), owner));
        addPathExtension(form, owner, *heic);
    } else if (auto* jpeg = dynamic_cast<JPEGFormat*>(&format)) {
        // The cast also matches classes derived from JPEGFormat, so they share the compression
        // row; the exact typeid comparison below then keeps the extension row for JPEGFormat
        // itself.
        form->addRow(new CompressionView(FormatWithCompression(*jpeg), owner));
        // JPEG 2000 is a kind of JPEG without the extension choice.
        if (typeid(format) == typeid(JPEGFormat))
            addPathExtension(form, owner, *jpeg);
    } else if (auto* jpegXL = dynamic_cast<JPEGXLFormat*>(&format)) {
        addSlider(form, owner, format, "Distance",
                  HV::Binding<int>::property(jpegXL, &JPEGXLFormat::distance, &JPEGXLFormat::setDistance), {0, 150});
        // Edits are clamped to the range by the slider: a typed 12 is stored as 9, a typed 0 as 1.
        addSlider(form, owner, format, "Effort",
                  HV::Binding<int>::property(jpegXL, &JPEGXLFormat::effort, &JPEGXLFormat::setEffort), {1, 9});
    } else if (auto* png = dynamic_cast<PNGFormat*>(&format)) {
        auto* interlaced = new QCheckBox(localized("Interlaced"), owner);
        HV::bind(interlaced, HV::Binding<bool>::property(png, &PNGFormat::isInterlaced, &PNGFormat::setInterlaced))
            ->refreshOn(png, &Format::changed);
        form->addRow(interlaced);
        (new BitsPerSamplePicker(format, owner))->addTo(form);
    } else if (auto* webP = dynamic_cast<WebPFormat*>(&format)) {
        form->addRow(new CompressionView(FormatWithCompression(*webP), owner));
    }
    column->addWidget(m_advancedOptions);
    m_restrictions = new ImageFormatRestrictionsSection(format, this);
    column->addWidget(m_restrictions);
    // The stretch takes up spare height, which keeps both sections together at the top.
    column->addStretch(1);
}
