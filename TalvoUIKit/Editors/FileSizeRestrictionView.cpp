/*
 * Converts between a limit stored in kilobytes and a number shown in a chosen unit. The binding
 * holds the limit and m_unit only affects how it is shown and typed, so display() divides by the
 * unit's factor and commit() multiplies by it. Switch, field and unit choice all end in refresh(),
 * which runs display() through m_tie and fills the whole row from the binding. The unit is also
 * written to the settings, where the next row for the same media type finds it.
 */
#include "TalvoUIKit/Editors/FileSizeRestrictionView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/FixedImageWidthComponents.h"
#include "TalvoUIKit/Editors/NumberField.h"
#include "TalvoUIKit/Editors/NumberTexts.h"
#include "TalvoUIKit/Editors/PickerOption.h"

#include "HVCoreUI/Bindings/ControlBindings.h"
#include "HVCoreUI/Pickers/EnumPicker.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>

#include <limits>

using Unit = FileSizeRestrictionView::FileSizeUnit;

// The labels and raw numbers live in this one list, built on first use. The raw numbers are what
// the settings store, so changing them would alter the meaning of units already saved.
const std::vector<KitEnumTraits<Unit>::Case>& KitEnumTraits<Unit>::cases()
{
    static const std::vector<Case> list{{Unit::kB, 0, "kB"}, {Unit::MB, 1, "MB"}, {Unit::GB, 2, "GB"}};
    return list;
}

QString KitEnumTraits<Unit>::customLabel(Unit unit)
{
    for (const Case& entry : cases()) {
        if (entry.value == unit)
            return QString::fromLatin1(entry.labelKey);
    }
    return {};
}

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HV::Bundle::talvoUIKit());
}

void retainPlaceWhenHidden(QWidget* widget)
{
    // The field and the unit picker keep their space while hidden, so switching the limit on or
    // off does not shift the row.
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

} // namespace

qint64 FileSizeRestrictionView::kilobytesPerUnit(FileSizeUnit unit)
{
    switch (unit) {
    case FileSizeUnit::kB:
        return 1;
    case FileSizeUnit::MB:
        return 1000;
    case FileSizeUnit::GB:
        return 1000000;
    }
    // Reached only by a value outside the enumeration; 1 keeps the division in display() valid.
    return 1;
}

TypedKey<FileSizeRestrictionView::FileSizeUnit> FileSizeRestrictionView::defaultUnitKey(MediaFile::FileType mediaType)
{
    // The media type's number is part of the key, so each type remembers its own unit, and kB
    // applies until one is chosen.
    return TypedKey<FileSizeUnit>(QStringLiteral("FileSizeRestrictionDefaultUnitFor_") + QString::number(int(mediaType)),
                                  FileSizeUnit::kB);
}

FileSizeRestrictionView::FileSizeRestrictionView(MediaFile::FileType mediaType,
                                                 HV::Binding<std::optional<qint64>> restriction,
                                                 qint64 defaultRestriction, HV::ClosedRange<qint64> allowedRange,
                                                 bool showLabelIcon, QWidget* parent)
    : QWidget(parent), m_mediaType(mediaType), m_unit(SettingsManager::shared().value(defaultUnitKey(mediaType))),
      m_restriction(std::move(restriction)), m_defaultRestriction(defaultRestriction), m_allowedRange(allowedRange)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    const QString title = localized("File Size Restriction");
    // Turning this on writes the default restriction, and turning it off writes an empty optional;
    // a limit typed earlier is not kept.
    const HV::Binding<bool> isOn = HV::Bindings::boolean(m_restriction, m_defaultRestriction);
    // The symbol toggle ties its own check box to the binding, so m_toggleTie is set only in the
    // other branch.
    if (showLabelIcon) {
        auto* toggle = new TalvoUIKit::FixedImageSizeToggle(title, QStringLiteral("document"), isOn, this);
        m_toggle = toggle->checkBox();
        row->addWidget(toggle);
    } else {
        auto* checkBox = new QCheckBox(title, this);
        m_toggleTie = HV::bind(checkBox, isOn);
        m_toggle = checkBox;
        row->addWidget(checkBox);
    }
    row->addStretch(1);

    m_field = new NumberField(this);
    m_field->setFixedWidth(54);
    m_field->setAccessibleName(title);
    retainPlaceWhenHidden(m_field);
    row->addWidget(m_field);

    // Copied so that the filter below holds a plain number. The comparison is strict: an upper
    // bound of 1000 offers only kB, since 1000 < 1000 is false, while 500000 offers kB and MB.
    const qint64 upperBound = m_allowedRange.upperBound;
    m_unitPicker = new EnumPicker(
        PickerOption<FileSizeUnit>::binding(HV::Binding<FileSizeUnit>([this] { return m_unit; },
                                                                      [this](const FileSizeUnit& unit) { chooseUnit(unit); })),
        [upperBound](const PickerOption<FileSizeUnit>& option) { return kilobytesPerUnit(option.value()) < upperBound; },
        EnumPicker::LabelBuilder());
    m_unitPicker->setParent(this);
    m_unitPicker->setAccessibleName(localized("File Size Unit"));
    m_unitPicker->comboBox()->setAccessibleName(localized("File Size Unit"));
    retainPlaceWhenHidden(m_unitPicker);
    row->addWidget(m_unitPicker);

    // Made after the three controls because display() uses them all, and before the connections
    // because refresh() goes through it.
    m_tie = new HV::ControlTie(this, [this] { display(); });
    connect(m_field, &NumberField::committed, this, &FileSizeRestrictionView::commit);
    // A new locale can change how the same number is written, so the text is made again from the
    // stored limit.
    connect(m_field, &NumberField::localeChanged, this, &FileSizeRestrictionView::refresh);
    // The other controls write through the binding too: each write shows
    // the whole row again.
    connect(m_toggle, &QAbstractButton::clicked, this, &FileSizeRestrictionView::refresh);
}

void FileSizeRestrictionView::display()
{
    const std::optional<qint64> restriction = m_restriction.get();
    // setChecked() does not emit clicked, the signal that leads to refresh(), so showing the value
    // cannot start another round.
    m_toggle->setChecked(restriction.has_value());
    m_field->setVisible(restriction.has_value());
    m_unitPicker->setVisible(restriction.has_value());
    // Integer division drops the remainder: 2500 kB shows as 2 in MB. Nothing is written back
    // here, so the stored limit stays 2500. Without a limit the text is 0, in a hidden field.
    m_field->setText(TalvoUIKit::NumberTexts::integerText(restriction.value_or(0) / kilobytesPerUnit(m_unit)));
    m_unitPicker->refresh();
}

void FileSizeRestrictionView::chooseUnit(FileSizeUnit unit)
{
    // Set before the refresh, since both the picker's binding and the division in display() read
    // m_unit.
    m_unit = unit;
    SettingsManager::shared().setValue(defaultUnitKey(m_mediaType), unit);
    refresh();
}

void FileSizeRestrictionView::commit(const QString& text)
{
    // Text that is no whole number writes nothing, and the refresh brings back the stored limit.
    const std::optional<qint64> typed = TalvoUIKit::NumberTexts::integerValue(text);
    if (!typed) {
        refresh();
        return;
    }
    // A product beyond 64 bits lies far above every range: it stands for
    // the upper bound.
    qint64 kilobytes = 0;
    // The factor is positive, so the sign of the typed number is the sign of the true product.
    // Typing 10000000000000 in GB would need 10^19, above the 64-bit maximum of about 9.2 × 10^18;
    // the maximum stands in and is then clamped to the upper bound. A negative overflow ends at
    // the lower bound.
    if (__builtin_mul_overflow(*typed, kilobytesPerUnit(m_unit), &kilobytes))
        kilobytes = *typed < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    if (kilobytes > m_allowedRange.upperBound)
        kilobytes = m_allowedRange.upperBound;
    else if (kilobytes < m_allowedRange.lowerBound)
        kilobytes = m_allowedRange.lowerBound;
    // Always a number, never an empty optional: with a lower bound of 10, typing 0 stores 10 and
    // leaves the limit on.
    m_restriction.set(kilobytes);
    refresh();
}

void FileSizeRestrictionView::refresh()
{
    m_tie->refresh();
}
