/*
 * Sets up a picker row over an optional rate, with its entries built from the format's supported
 * rates whenever the entry function is called.
 */
#include "TalvoUIKit/Editors/AudioFrequencySelectionView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"

#include "HVCore/Localization/Localized.h"

#include <QPointer>

AudioFrequencySelectionView::AudioFrequencySelectionView(AudioFormat& format, QWidget* parent)
    : OptionPickerRow(
          Localized(QStringLiteral("Sample Rate"), HV::Bundle::talvoUIKit()),
          std::function<QList<Entry<std::optional<int>>>()>([guarded = QPointer<AudioFormat>(&format)] {
              // An empty optional stands for the source's own rate. This entry and the separator
              // do not depend on the format, so they remain even when the weak pointer below has
              // become null.
              QList<Entry<std::optional<int>>> entries{
                  {Localized(QStringLiteral("Same as Source"), HV::Bundle::talvoUIKit()), std::nullopt},
                  Entry<std::optional<int>>::separator()};
              if (guarded) {
                  for (const int frequency : guarded->supportedFrequencies())
                      entries.append({QString::number(frequency) + QStringLiteral(" Hz"), frequency});
              }
              return entries;
          }),
          HV::Binding<std::optional<int>>::property(&format, &AudioFormat::frequency, &AudioFormat::setFrequency),
          parent)
{
    refreshOn(&format, &Format::changed);
}
