/*
 * Sets up a two-way picker row over a boolean, where true means big endian, using the binding that
 * the wrapper supplies.
 */
#include "TalvoUIKit/Editors/AudioEncodingSelectionView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"

#include "HVCore/Localization/Localized.h"

AudioEncodingSelectionView::AudioEncodingSelectionView(const LosslessAudioFormatWithEncoding& format, QWidget* parent)
    : OptionPickerRow(Localized(QStringLiteral("Encoding"), HV::Bundle::talvoUIKit()),
                      std::function<QList<Entry<bool>>()>([] {
                          return QList<Entry<bool>>{
                              {Localized(QStringLiteral("Big Endian"), HV::Bundle::talvoUIKit()), true},
                              {Localized(QStringLiteral("Little Endian"), HV::Bundle::talvoUIKit()), false}};
                      }),
                      format.usesBigEndian(), parent)
{
    // The wrapper may carry no format. The row then still has its two entries but is not connected
    // to any change signal.
    if (format.format() != nullptr)
        refreshOn(format.format(), &Format::changed);
}
