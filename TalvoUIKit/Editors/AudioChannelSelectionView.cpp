/*
 * Sets up a picker row whose entries come from a function that asks the format about surround
 * support on every call, so the choices can change with the format.
 */
#include "TalvoUIKit/Editors/AudioChannelSelectionView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"

#include "HVCore/Localization/Localized.h"

#include <QPointer>

using Channels = AudioFormat::Channels;

AudioChannelSelectionView::AudioChannelSelectionView(AudioFormat& format, QWidget* parent)
    : OptionPickerRow(
          Localized(QStringLiteral("Channels"), HV::Bundle::talvoUIKit()),
          std::function<QList<Entry<Channels>>()>([guarded = QPointer<AudioFormat>(&format)] {
              QList<Entry<Channels>> entries;
              for (const Channels channels : KitEnums::allCases<Channels>()) {
                  // Every layout but surround is offered unconditionally. Once the format is gone
                  // the weak pointer is null, and surround is left out without touching the
                  // format.
                  if (channels != Channels::surround || (guarded && guarded->supportsSurroundAudio()))
                      entries.append({KitEnums::label(channels), channels});
              }
              return entries;
          }),
          HV::Binding<Channels>::property(&format, &AudioFormat::channels, &AudioFormat::setChannels, Channels::asSource),
          parent)
{
    refreshOn(&format, &Format::changed);
}
