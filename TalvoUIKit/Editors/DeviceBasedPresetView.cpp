/*
 * Builds the whole editor in the constructor, top to bottom: automatic setups, device section,
 * default video editor. The device list is read once, and its size decides whether a picker, a
 * sentence or nothing fills the section. After that only the controls' own bindings and signals
 * keep the view up to date.
 */
#include "TalvoUIKit/Editors/DeviceBasedPresetView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/AutomaticSetupEntries.h"
#include "TalvoUIKit/Editors/EditorSection.h"
#include "TalvoUIKit/Editors/OptionPickerRow.h"
#include "TalvoUIKit/Editors/VideoPresetDefaultView.h"
#include "TalvoUIKit/Editors/WrappedLabel.h"

#include "HVCore/Localization/Localized.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

DeviceBasedPresetView::DeviceBasedPresetView(DeviceBasedPreset& preset, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_automaticSetup = new AutomaticSetupView(AutomaticSetups::menuEntries(preset, AutomaticSetups::deviceSetups()), this);
    column->addWidget(m_automaticSetup);

    // An empty header text hides the section's header label, so the row starts without a title
    // line.
    auto* section = new EditorSection(QString(), this);
    using Device = DeviceBasedPreset::Device;
    // This copy is taken once: a later change in the supported devices does not add or remove the
    // picker.
    const QList<Device> devices = preset.supportedDevices();
    if (devices.size() >= 2) {
        // The lambda holds the list by value, because the picker keeps the function and may call
        // it after this constructor has returned.
        m_device = new OptionPickerRow(Localized(QStringLiteral("Device"), HV::Bundle::talvoUIKit()),
                                       std::function<QList<OptionPickerRow::Entry<Device>>()>([devices] {
                                           QList<OptionPickerRow::Entry<Device>> rows;
                                           for (const Device& device : devices)
                                               rows.append({device.name, device});
                                           return rows;
                                       }),
                                       HV::Binding<Device>::property(&preset, &DeviceBasedPreset::device, &DeviceBasedPreset::setDevice),
                                       section);
        // The binding alone reports nothing, so a device set elsewhere, for instance by an
        // automatic setup, reaches the picker through this signal.
        m_device->refreshOn(&preset, &DeviceBasedPreset::deviceChanged);
        m_device->addTo(section->form());
    } else if (!devices.isEmpty()) {
        // The first device's name takes the place of %@. With an empty list neither branch runs,
        // both pointers stay null and the section has no row.
        m_singleDevice = new WrappedLabel(Localized(QStringLiteral("This preset will create optimized version of the video for "
                                                             "viewing on %@ devices."),
                                              {QVariant(devices.constFirst().name)}, HV::Bundle::talvoUIKit()),
                                    section);
        section->form()->addRow(m_singleDevice);
    }
    column->addWidget(section);
    m_defaultView = new VideoPresetDefaultView(preset, this);
    column->addWidget(m_defaultView);
}
