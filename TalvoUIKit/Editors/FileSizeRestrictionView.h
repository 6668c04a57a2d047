#pragma once

#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Values/KitEnum.h"

#include "HVCoreUI/Bindings/Binding.h"

#include "HVCore/Foundation/NumberExtensions.h"
#include "HVCore/Settings/TypedKey.h"

#include <QWidget>

#include <optional>
#include <vector>

class EnumPicker;
class NumberField;
class QAbstractButton;

namespace HV {
class ControlTie;
}

// The row that limits the size of converted files: a check box that
// switches the limit on (storing the default) and off (storing nothing),
// and while it is on a number field and a unit picker. The limit is a whole
// number of kilobytes, shown in the chosen unit (1 MB = 1000 kB, rounded
// toward zero); a typed number is taken in that unit and stored clamped to
// the allowed range, so typing never switches the limit off. The units
// offered are those smaller than the range's upper bound. The unit last
// chosen is remembered per media type in the application's store, read
// when the row is made and written on each choice; choosing a unit leaves
// the stored limit as it is.
//
// Media type, default, range and icon are fixed at construction; the limit
// follows its binding (refresh(), refreshOn()). Main thread.
class FileSizeRestrictionView final : public QWidget
{
    Q_OBJECT

public:
    enum class FileSizeUnit { kB = 0, MB = 1, GB = 2 };
    static qint64 kilobytesPerUnit(FileSizeUnit unit);

    // The remembered unit of a media type: "FileSizeRestrictionDefaultUnitFor_"
    // and the type's raw number (3 for pictures), by the unit's raw value.
    static TypedKey<FileSizeUnit> defaultUnitKey(MediaFile::FileType mediaType);

    FileSizeRestrictionView(MediaFile::FileType mediaType, HV::Binding<std::optional<qint64>> restriction,
                            qint64 defaultRestriction, HV::ClosedRange<qint64> allowedRange, bool showLabelIcon,
                            QWidget* parent = nullptr);

    FileSizeUnit unit() const { return m_unit; }
    // The switch: a check box, or the fixed-width symbol toggle's box.
    QAbstractButton* toggle() const { return m_toggle; }
    NumberField* field() const { return m_field; }
    EnumPicker* unitPicker() const { return m_unitPicker; }

    // Shows the binding's value again.
    void refresh();
    template<typename Sender, typename Signal>
    FileSizeRestrictionView* refreshOn(const Sender* sender, Signal signal)
    {
        QObject::connect(sender, signal, this, [this] { refresh(); });
        return this;
    }

private:
    void display();
    void chooseUnit(FileSizeUnit unit);
    void commit(const QString& text);

    MediaFile::FileType m_mediaType;
    FileSizeUnit m_unit = FileSizeUnit::kB;
    HV::Binding<std::optional<qint64>> m_restriction;
    qint64 m_defaultRestriction;
    HV::ClosedRange<qint64> m_allowedRange;
    QAbstractButton* m_toggle = nullptr;
    NumberField* m_field = nullptr;
    EnumPicker* m_unitPicker = nullptr;
    HV::ControlTie* m_tie = nullptr;
    HV::ControlTie* m_toggleTie = nullptr;
};

template<>
struct KitEnumTraits<FileSizeRestrictionView::FileSizeUnit>
{
    using Raw = int;
    using Case = KitEnumCase<FileSizeRestrictionView::FileSizeUnit, int>;
    static const std::vector<Case>& cases();
    // "kB", "MB", "GB", never translated.
    static QString customLabel(FileSizeRestrictionView::FileSizeUnit unit);
};

// Stored by its raw number; a number that names no unit reads as the
// default.
template<>
struct SettingsRawValueTraits<FileSizeRestrictionView::FileSizeUnit>
{
    static constexpr bool isRawValueType = true;
    using RawValue = int;
    static int rawValue(FileSizeRestrictionView::FileSizeUnit unit) { return int(unit); }
    static std::optional<FileSizeRestrictionView::FileSizeUnit> fromRawValue(int raw)
    {
        return KitEnums::fromRawValue<FileSizeRestrictionView::FileSizeUnit>(raw);
    }
};
