#include "TalvoUIKit/DocumentEditors/TextEncodingPresetView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"

#include "TalvoKit/Recognition/EncodingManager.h"

#include "HVCoreUI/Bindings/ControlBindings.h"

#include "HVCore/Localization/Localized.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>

TextEncodingPresetView::TextEncodingPresetView(TextEncodingPreset& preset, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TextEncodingPresetView"));
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    m_encoding = new QComboBox(this);
    m_encoding->setObjectName(QStringLiteral("Encoding"));
    const QList<StringEncoding> encodings = EncodingManager::shared().sortedEncodings();
    for (const StringEncoding& encoding : encodings)
        m_encoding->addItem(EncodingManager::localizedName(encoding));
    HV::bind(m_encoding, encodings,
             HV::Binding<StringEncoding>::property(&preset, &TextEncodingPreset::encoding, &TextEncodingPreset::setEncoding,
                                                   StringEncoding::utf8()))
        ->refreshOn(&preset, &TextEncodingPreset::encodingChanged);
    form->addRow(Localized(QStringLiteral("Encoding"), HV::Bundle::talvoUIKit()), m_encoding);
    m_overwrite = new QCheckBox(Localized(QStringLiteral("Overwrite Input"), HV::Bundle::talvoUIKit()), this);
    HV::bind(m_overwrite, HV::Binding<bool>::property(&preset, &TextEncodingPreset::overwriteInput,
                                                      &TextEncodingPreset::setOverwriteInput))
        ->refreshOn(&preset, &TextEncodingPreset::overwriteInputChanged);
    form->addRow(m_overwrite);
}
