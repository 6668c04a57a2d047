/*
 * Sets up a picker row over the sample size in bits, with the choices read from the format each
 * time the entry function runs.
 */
#include "TalvoUIKit/Editors/AudioSampleBitsSelectionView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"

#include "HVCore/Localization/Localized.h"

#include <QPointer>

AudioSampleBitsSelectionView::AudioSampleBitsSelectionView(LosslessAudioFormat& format, QWidget* parent)
    : OptionPickerRow(
          Localized(QStringLiteral("Sample Bits"), HV::Bundle::talvoUIKit()),
          std::function<QList<Entry<int>>()>([guarded = QPointer<LosslessAudioFormat>(&format)] {
              QList<Entry<int>> entries;
              // Without a format there are no sizes to list, so the result is empty; unlike the
              // sample rate row, this one has no fixed entry.
              if (guarded) {
                  for (const int bits : guarded->supportedSampleBits())
                      entries.append({QString::number(bits) + QStringLiteral("-bit"), bits});
              }
              return entries;
          }),
          HV::Binding<int>::property(&format, &LosslessAudioFormat::sampleBits, &LosslessAudioFormat::setSampleBits), parent)
{
    refreshOn(&format, &Format::changed);
}
