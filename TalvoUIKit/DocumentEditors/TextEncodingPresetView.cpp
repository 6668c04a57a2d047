/*
 * Lays out an encoding picker and a checkbox and ties each to one property of the preset. Edits go
 * through the binding's setter, and the property's change signal refreshes the control when the
 * preset is changed elsewhere. All of it is set up in the constructor; the view keeps no pointer
 * to the preset, so the bindings and signals are the whole link between them.
 */
#include "TalvoUIKit/DocumentEditors/TextEncodingPresetView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"

#include "TalvoKit/Recognition/EncodingManager.h"

#include "TalvoUIKit/DocumentEditors/LabeledOption.h"

#include "HVCoreUI/Bindings/ControlBindings.h"
#include "HVCoreUI/Pickers/LabeledValuesPicker.h"

#include "HVCore/Localization/Localized.h"

#include <QCheckBox>
#include <QFormLayout>

TextEncodingPresetView::TextEncodingPresetView(TextEncodingPreset& preset, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TextEncodingPresetView"));
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    using Option = LabeledOption<StringEncoding>;
    QList<Option> options;
    for (const StringEncoding& encoding : EncodingManager::shared().sortedEncodings())
        options.append(Option(encoding, EncodingManager::localizedName(encoding), EncodingManager::localizedName(encoding)));
    // The options go both to the picker and to its binding, so the list must be complete before
    // this point.
    m_encoding = new LabeledValuesPicker(
        Localized(QStringLiteral("Encoding"), HV::Bundle::talvoUIKit()), options,
        Option::binding(options, HV::Binding<StringEncoding>::property(&preset, &TextEncodingPreset::encoding,
                                                                       &TextEncodingPreset::setEncoding, StringEncoding::utf8())));
    m_encoding->setObjectName(QStringLiteral("Encoding"));
    m_encoding->refreshOn(&preset, &TextEncodingPreset::encodingChanged);
    form->addRow(m_encoding);
    m_overwrite = new QCheckBox(Localized(QStringLiteral("Overwrite Input"), HV::Bundle::talvoUIKit()), this);
    HV::bind(m_overwrite, HV::Binding<bool>::property(&preset, &TextEncodingPreset::overwriteInput,
                                                      &TextEncodingPreset::setOverwriteInput))
        ->refreshOn(&preset, &TextEncodingPreset::overwriteInputChanged);
    form->addRow(m_overwrite);
}
