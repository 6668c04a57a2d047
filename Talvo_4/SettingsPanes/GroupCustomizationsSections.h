#pragma once

#include "Talvo_4/SettingsPanes/GroupCustomizationsModel.h"

#include "HVCoreUI/Bindings/Binding.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class ColorWell;
class ConversionGroup;
class CustomGroup;
class EnumPicker;
class FileSizeRestrictionView;
class FixedImageSizeButton;
class FixedImageSizeToggle;
class IntegralSlider;
class Preset;
class QLineEdit;
class ScalingView;
class SettingsFormSection;

// The editor of a group's customizations: the "Stitching", "Bitrates",
// "Adjustments" and "Restrictions" sections, each shown when the value's
// feature set offers it (GroupCustomizationsModel decides which rows show).
// Every control writes straight through the binding; the owner's change
// signal (refreshOn) shows the value again. The preset is the one given at
// construction. Turning stitching on proposes a name for the joined file
// when the host has files and no name is set. Main thread.
class GroupCustomizationsSections final : public QWidget
{
    Q_OBJECT

public:
    using Row = GroupCustomizationsModel::Row;
    using Section = GroupCustomizationsModel::Section;

    struct Host final
    {
        HV::Binding<GroupCustomizations> customizations;
        std::function<qint64()> fileCount;
        // The files' locations; none for a host without files.
        std::function<std::optional<QList<QUrl>>()> files;
        // Whether the value's owner is still there (a proposal arriving
        // later is dropped otherwise).
        std::function<bool()> ownerExists;
    };

    GroupCustomizationsSections(Host host, Preset* preset, QWidget* parent = nullptr);

    // Over a conversion group (its files count) or a saved custom group
    // (no files, any count), following its changes.
    static GroupCustomizationsSections* forGroup(ConversionGroup& group, Preset* preset, QWidget* parent = nullptr);
    static GroupCustomizationsSections* forCustomGroup(CustomGroup& group, QWidget* parent = nullptr);

    // The titles of every section and row the editor can show, localized.
    static QStringList titles();

    Preset* preset() const { return m_preset; }
    SettingsFormSection* section(Section section) const { return m_sections.value(section); }
    // A row's widget (shown or not).
    QWidget* row(Row row) const { return m_rows.value(row); }
    // The value rows' toggles and sliders, the name field and its button.
    FixedImageSizeToggle* toggle(Row row) const { return m_toggles.value(row); }
    IntegralSlider* slider(Row row) const { return m_sliders.value(row); }
    QLineEdit* stitchedNameField() const { return m_nameField; }
    FixedImageSizeButton* clearNameButton() const { return m_clearName; }
    EnumPicker* transformPicker() const { return m_transformPicker; }
    ScalingView* scalingView() const { return m_scalingView; }
    ColorWell* letterBoxWell() const { return m_letterBoxWell; }
    FileSizeRestrictionView* fileSizeView() const { return m_fileSizeView; }
    // The rows shown now, in order.
    QList<Row> visibleRows() const;

    // Shows the value again.
    void refresh();
    template<typename Sender, typename Signal>
    GroupCustomizationsSections* refreshOn(const Sender* sender, Signal signal)
    {
        QObject::connect(sender, signal, this, [this] { refresh(); });
        return this;
    }

Q_SIGNALS:
    // A proposed stitched name was written (or found nothing to write).
    void nameProposalFinished();

private:
    void buildStitching();
    void buildValueRow(const GroupCustomizationsModel::ValueRow& valueRow, SettingsFormSection* section);
    void buildTransform();
    void buildRestrictions();
    void modify(const std::function<void(GroupCustomizations&)>& change) const;
    void updateLayouts();
    void proposeName();

    Host m_host;
    Preset* m_preset;
    GroupCustomizationsModel::PresetTraits m_traits;
    QHash<Section, SettingsFormSection*> m_sections;
    QHash<Row, QWidget*> m_rows;
    QHash<Row, FixedImageSizeToggle*> m_toggles;
    QHash<Row, IntegralSlider*> m_sliders;
    QLineEdit* m_nameField = nullptr;
    FixedImageSizeButton* m_clearName = nullptr;
    EnumPicker* m_transformPicker = nullptr;
    ScalingView* m_scalingView = nullptr;
    ColorWell* m_letterBoxWell = nullptr;
    FileSizeRestrictionView* m_fileSizeView = nullptr;
    bool m_wasStitching = false;
};
