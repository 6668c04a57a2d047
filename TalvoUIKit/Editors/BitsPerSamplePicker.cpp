/*
 * Builds a picker row from three parts: a function that lists the entries, a two-way binding to
 * the format's bits per sample, and a refresh on the format's signal.
 */
#include "TalvoUIKit/Editors/BitsPerSamplePicker.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"

#include "HVCore/Localization/Localized.h"

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HV::Bundle::talvoUIKit());
}

} // namespace

BitsPerSamplePicker::BitsPerSamplePicker(BitmapImageFormat& format, QWidget* parent)
    : OptionPickerRow(localized("Bits per Sample"), std::function<QList<Entry<std::optional<int>>>()>([] {
                          // The value is optional so that "As Source" can be stored as no value,
                          // apart from the numbers 8 and 16.
                          return QList<Entry<std::optional<int>>>{{localized("As Source"), std::nullopt},
                                                                   Entry<std::optional<int>>::separator(),
                                                                   {localized("8 bits"), 8},
                                                                   {localized("16 bits"), 16}};
                      }),
                      HV::Binding<std::optional<int>>::property(&format, &BitmapImageFormat::bitsPerSample,
                                                                &BitmapImageFormat::setBitsPerSample),
                      parent)
{
    // Without this, a depth changed elsewhere on the format would not reach the row through its
    // changed() signal.
    refreshOn(&format, &Format::changed);
}
