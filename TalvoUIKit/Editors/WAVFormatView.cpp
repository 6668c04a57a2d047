/*
 * Lays out the WAV settings in one form: a picker for the sample format, then the channel and
 * frequency rows, which add themselves to the form. The picker's binding goes through
 * WAVAllowedFormat in both directions.
 */
#include "TalvoUIKit/Editors/WAVFormatView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/AudioChannelSelectionView.h"
#include "TalvoUIKit/Editors/AudioFrequencySelectionView.h"
#include "TalvoUIKit/Editors/WAVFormat+AllowedFormat.h"

#include "HVCoreUI/Pickers/LabeledValuesPicker.h"

#include "HVCore/Localization/Localized.h"

#include <QFormLayout>
#include <QPointer>

WAVFormatView::WAVFormatView(WAVFormat& format, QWidget* parent) : QWidget(parent)
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    const QPointer<WAVFormat> guarded(&format);
    // A choice writes four settings of the format at once. When the format is gone, reading gives
    // the entry at index 1, "16-bit", which is also what of() falls back to, and a choice does
    // nothing.
    m_sampleFormat = new LabeledValuesPicker(
        WAVAllowedFormat::all(),
        HV::Binding<WAVAllowedFormat>(
            [guarded] { return guarded ? WAVAllowedFormat::of(*guarded) : WAVAllowedFormat::all().at(1); },
            [guarded](const WAVAllowedFormat& chosen) {
                if (guarded)
                    chosen.applyTo(*guarded);
            }));
    m_sampleFormat->setParent(this);
    m_sampleFormat->refreshOn(&format, &Format::changed);
    form->addRow(Localized(QStringLiteral("Format"), HV::Bundle::talvoUIKit()), m_sampleFormat);
    (new AudioChannelSelectionView(format, this))->addTo(form);
    (new AudioFrequencySelectionView(format, this))->addTo(form);
}
