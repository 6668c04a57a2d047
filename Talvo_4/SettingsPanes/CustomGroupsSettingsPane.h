#pragma once

#include "TalvoKit/Queue/CustomGroup.h"

#include "HVCoreUI/Settings/SettingsPane.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class CustomGroup;
class CustomGroupRegistry;
class CustomGroupsList;
class GroupCustomizationsSections;
class NoSettingsView;
class Preset;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class SettingsExplanationHeader;

// The Custom Groups pane ("com.halvard.talvo.custom.groups"): the saved
// custom groups in a searchable list, and the name, preset and
// customizations of the one selected. Edits change the registry's groups
// in place; the registry saves when the selection moves to another group,
// when the pane is left and when the application quits (adding,
// duplicating and removing save by themselves). Main thread.
class CustomGroupsSettingsPane final : public EnhancedIconSettingsPane
{
public:
    static const QString paneIdentifier;
    // The tile of the pane and of its explanation header.
    static const SettingsPaneIconConfiguration& iconConfiguration();

    QString id() const override { return paneIdentifier; }
    QString name() const override;
    // The list's titles, the group's fields and its customizations' sections
    // and rows.
    QStringList searchablePhrases() const override;
    SettingsPaneIconConfiguration enhancedIcon() const override { return iconConfiguration(); }
    QWidget* makeBody() const override;

    // Where new groups take their preset and where the picker's choices
    // come from (the preset registry's stored and name orders).
    struct Presets final
    {
        std::function<QList<Preset*>()> available;
        std::function<QList<Preset*>()> sorted;
        static Presets shared();
    };

    class CustomGroupsSettingsView;
    class NonEmptyCustomGroupsSettingsView;
};

// The editor while at least one group exists: the list, a divider, and the
// form of the selected group.
class CustomGroupsSettingsPane::NonEmptyCustomGroupsSettingsView final : public QWidget
{
    Q_OBJECT

public:
    NonEmptyCustomGroupsSettingsView(CustomGroupRegistry& registry, Presets presets, CustomGroup& selection,
                                     QWidget* parent = nullptr);

    CustomGroup* selection() const { return m_selection; }
    // Moves to another group, saving the registry first.
    void setSelection(CustomGroup* group);
    CustomGroupsList* list() const { return m_list; }
    QLineEdit* nameField() const { return m_name; }
    QComboBox* presetPicker() const { return m_preset; }
    GroupCustomizationsSections* sections() const { return m_sections; }

private:
    void showGroup();
    void rebuildSections();

    CustomGroupRegistry& m_registry;
    Presets m_presets;
    QPointer<CustomGroup> m_selection;
    QList<Preset*> m_pickerPresets;
    CustomGroupsList* m_list = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_preset = nullptr;
    QVBoxLayout* m_form = nullptr;
    GroupCustomizationsSections* m_sections = nullptr;
    QList<QMetaObject::Connection> m_groupConnections;
};

// The pane's page: the explanation header, "Add Custom Group", and the
// editor or, without groups, the empty state.
class CustomGroupsSettingsPane::CustomGroupsSettingsView final : public QWidget
{
    Q_OBJECT

public:
    explicit CustomGroupsSettingsView(CustomGroupRegistry& registry, Presets presets = Presets::shared(),
                                      QWidget* parent = nullptr);
    ~CustomGroupsSettingsView() override;

    SettingsExplanationHeader* header() const { return m_header; }
    QToolButton* addButton() const { return m_addButton; }
    // The empty state's "Add".
    QPushButton* emptyAddButton() const { return m_emptyAdd; }
    // Why adding is not possible (no presets); hidden otherwise.
    QLabel* addUnavailableMessage() const { return m_addUnavailable; }
    NoSettingsView* emptyView() const { return m_empty; }
    // None while no group exists.
    NonEmptyCustomGroupsSettingsView* editor() const { return m_editor; }

    // "Add Custom Group" and "Add": a new "My Group" with the first preset,
    // selected; reports the usage event.
    void addCustomGroup();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void chooseContent();
    void refreshAddAvailability();

    CustomGroupRegistry& m_registry;
    Presets m_presets;
    QPointer<CustomGroup> m_selection;
    SettingsExplanationHeader* m_header = nullptr;
    QToolButton* m_addButton = nullptr;
    QPushButton* m_emptyAdd = nullptr;
    QLabel* m_addUnavailable = nullptr;
    QStackedWidget* m_content = nullptr;
    NoSettingsView* m_empty = nullptr;
    NonEmptyCustomGroupsSettingsView* m_editor = nullptr;
};
