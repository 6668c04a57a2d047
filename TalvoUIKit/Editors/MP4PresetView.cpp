/*
 * Chooses the shape of the editor once, in the constructor, by the class of the preset, and stacks
 * the parts in one column. The parts share no state but the preset itself: the encoder picker
 * writes to it through a binding and reads it again when the preset signals a change.
 */
#include "TalvoUIKit/Editors/MP4PresetView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/AutomaticSetupEntries.h"
#include "TalvoUIKit/Editors/DeviceBasedPresetView.h"
#include "TalvoUIKit/Editors/EditorSection.h"
#include "TalvoUIKit/Editors/OptionPickerRow.h"
#include "TalvoUIKit/Editors/VideoPresetDefaultView.h"

#include "TalvoKit/Presets/DeviceBasedPreset.h"

#include "HVCore/Localization/Localized.h"

#include <QFormLayout>
#include <QVBoxLayout>

MP4PresetView::MP4PresetView(MP4Preset& preset, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The early return leaves the setups, the encoder row and the default view null for a device
    // preset, so callers must check those getters before use.
    if (auto* device = dynamic_cast<DeviceBasedPreset*>(&preset)) {
        m_deviceView = new DeviceBasedPresetView(*device, this);
        column->addWidget(m_deviceView);
        return;
    }
    m_automaticSetup = new AutomaticSetupView(AutomaticSetups::menuEntries(preset, AutomaticSetups::mp4Setups()), this);
    column->addWidget(m_automaticSetup);

    auto* section = new EditorSection(QString(), this);
    section->setFooterText(Localized(QStringLiteral("HEVC provides better compression and therefore results in smaller "
                                                    "files at the same quality, but will take longer to encode and may "
                                                    "not be compatible with some players and devices."),
                                     HV::Bundle::talvoUIKit()));
    using Encoder = MP4Preset::Encoder;
    m_encoder = new OptionPickerRow(
        Localized(QStringLiteral("Video Format"), HV::Bundle::talvoUIKit()),
        std::function<QList<OptionPickerRow::Entry<Encoder>>()>([] { return OptionPickerRow::entriesOf(KitEnums::allCases<Encoder>()); }),
        HV::Binding<Encoder>::property(&preset, &MP4Preset::encoder, &MP4Preset::setEncoder), section);
    // Without this the picker would keep its old choice when the encoder is set from outside the
    // row.
    m_encoder->refreshOn(&preset, &MP4Preset::encoderChanged);
    m_encoder->addTo(section->form());
    column->addWidget(section);
    m_defaultView = new VideoPresetDefaultView(preset, this);
    column->addWidget(m_defaultView);
}
