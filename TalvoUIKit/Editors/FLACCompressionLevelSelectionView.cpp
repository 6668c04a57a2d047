/*
 * Ties a check box and a picker to one optional number in the format. Both share the same binding,
 * so either one's write reaches the format, whose changed signal then refreshes both and sets the
 * picker's visibility.
 */
#include "TalvoUIKit/Editors/FLACCompressionLevelSelectionView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/OptionPickerRow.h"

#include "HVCoreUI/Bindings/ControlBindings.h"

#include "HVCore/Localization/Localized.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QPointer>

FLACCompressionLevelSelectionView::FLACCompressionLevelSelectionView(FLACFormat& format, QWidget* parent)
    : QWidget(parent)
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    const QString title = Localized(QStringLiteral("Compression Level"), HV::Bundle::talvoUIKit());
    const auto level = HV::Binding<std::optional<int>>::property(&format, &FLACFormat::compressionLevel,
                                                                 &FLACFormat::setCompressionLevel);
    m_toggle = new QCheckBox(title, this);
    // The Boolean view of the level is true while a level is set. Switching off discards the
    // number, so switching on again gives 5 even if 9 was chosen before.
    HV::bind(m_toggle, HV::Bindings::boolean(level, defaultLevel))->refreshOn(&format, &Format::changed);
    form->addRow(m_toggle);
    m_picker = new OptionPickerRow(title, std::function<QList<OptionPickerRow::Entry<std::optional<int>>>()>([] {
                                       QList<OptionPickerRow::Entry<std::optional<int>>> levels;
                                       // The upper end is included, which makes 13 entries. No
                                       // entry stands for "no level"; the picker is hidden in that
                                       // state.
                                       for (int value = 0; value <= highestLevel; ++value)
                                           levels.append({QString::number(value), value});
                                       return levels;
                                   }),
                                   level, this);
    m_picker->refreshOn(&format, &Format::changed);
    m_picker->addTo(form);
    // The weak pointer reads as null once the format is destroyed, and the picker then counts as
    // having no level.
    const QPointer<FLACFormat> guarded(&format);
    const auto follow = [this, guarded] { m_picker->setVisible(guarded && guarded->compressionLevel().has_value()); };
    connect(&format, &Format::changed, this, follow);
    // The signal only reports later changes, so the first visibility has to be set by hand.
    follow();
}
