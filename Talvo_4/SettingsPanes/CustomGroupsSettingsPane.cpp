/*
 * Puts together the settings page where custom groups are added and edited. The outer view
 * switches between a placeholder with an Add button and an editor, which is made once the registry
 * has groups and dropped when none is left; the editor holds the list on the left and the form of
 * one group on the right. Edits go straight into the group object, and the registry is saved when
 * the selection moves on, the page is hidden or destroyed, or the application quits. A choice in
 * the list is applied only after control returns to the event loop.
 */
#include "Talvo_4/SettingsPanes/CustomGroupsSettingsPane.h"

#include "Talvo_4/SettingsPanes/CustomGroupsModel.h"
#include "Talvo_4/SettingsPanes/CustomGroupsSettingsPane+List.h"
#include "Talvo_4/SettingsPanes/GroupCustomizationsSections.h"
#include "Talvo_4/SettingsPanes/SettingsExplanationHeader.h"
#include "Talvo_4/SettingsPanes/SettingsFormSection.h"
#include "Talvo_4/Shared/NoSettingsView.h"
#include "Talvo_4/Shared/SettingsPaneIdentifiers.h"

#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/CustomGroupRegistry.h"

#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Application/HVAnalytics.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

} // namespace

const QString CustomGroupsSettingsPane::paneIdentifier = SettingsPaneIdentifiers::customGroups;

const SettingsPaneIconConfiguration& CustomGroupsSettingsPane::iconConfiguration()
{
    static const SettingsPaneIconConfiguration configuration(QStringLiteral("square.stack"),
                                                             QColor::fromRgbF(0.49f, 0.63f, 0.67f, 1.0f));
    return configuration;
}

QString CustomGroupsSettingsPane::name() const
{
    return text("Custom Groups");
}

// Translated like the labels on the page, so that a search matches what the user reads there, and
// joined with the titles of the customization sections.
QStringList CustomGroupsSettingsPane::searchablePhrases() const
{
    QStringList phrases;
    for (const char* key : {"Custom Groups", "Add Custom Group", "Name", "Preset"})
        phrases.append(text(key));
    return phrases + GroupCustomizationsSections::titles();
}

QWidget* CustomGroupsSettingsPane::makeBody() const
{
    return new CustomGroupsSettingsView(CustomGroupRegistry::shared());
}

CustomGroupsSettingsPane::Presets CustomGroupsSettingsPane::Presets::shared()
{
    // Functions rather than lists, so that presets added later are seen at the next call.
    return {[] { return PresetRegistry::shared().availablePresets(); },
            [] { return PresetRegistry::shared().sortedPresets(); }};
}

// m_selection is set before the list is made, since the list reads it through the binding while
// building its rows. showGroup() comes last because it fills the form's widgets.
CustomGroupsSettingsPane::NonEmptyCustomGroupsSettingsView::NonEmptyCustomGroupsSettingsView(
    CustomGroupRegistry& registry, Presets presets, CustomGroup& selection, QWidget* parent)
    : QWidget(parent), m_registry(registry), m_presets(std::move(presets)), m_selection(&selection)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_list = new CustomGroupsList(
        registry,
        HV::Binding<CustomGroup*>([this] { return m_selection.data(); }, [this](CustomGroup* const& group) {
            // Moving on from inside the list's own row: after it returns.
            QPointer<CustomGroup> chosen = group;
            // The pointer is weak: a group deleted before the queued call runs arrives as null,
            // and setSelection() then changes nothing.
            QMetaObject::invokeMethod(this, [this, chosen] { setSelection(chosen); }, Qt::QueuedConnection);
        }),
        this);
    row->addWidget(m_list);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    row->addWidget(divider);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* formHost = new QWidget(scroll);
    m_form = new QVBoxLayout(formHost);
    m_form->setContentsMargins(18, 16, 18, 16);
    m_form->setSpacing(14);
    auto* identity = new SettingsFormSection(QString(), formHost);
    auto* fields = new QFormLayout;
    m_name = new QLineEdit(identity);
    m_name->setAccessibleName(text("Name"));
    fields->addRow(text("Name"), m_name);
    m_preset = new QComboBox(identity);
    m_preset->setAccessibleName(text("Preset"));
    fields->addRow(text("Preset"), m_preset);
    identity->addRow(fields);
    m_form->addWidget(identity);
    m_form->addStretch(1);
    scroll->setWidget(formHost);
    row->addWidget(scroll, 1);

    // Every keystroke goes into the group; no name is refused.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& name) {
        // textEdited is not sent for setText(), so showing a group does not write its name back.
        if (m_selection)
            m_selection->setName(name);
    });
    // activated is sent for the user's choices only, so filling the box changes no group. The
    // index counts in m_pickerPresets, the list the items were made from.
    connect(m_preset, &QComboBox::activated, this, [this](int index) {
        if (m_selection && index >= 0 && index < m_pickerPresets.size() && m_pickerPresets.at(index))
            m_selection->setPreset(*m_pickerPresets.at(index));
    });
    showGroup();
}

void CustomGroupsSettingsPane::NonEmptyCustomGroupsSettingsView::setSelection(CustomGroup* group)
{
    if (!group || group == m_selection)
        return;
    // The edits of the group left behind are kept.
    m_registry.save();
    m_selection = group;
    showGroup();
    // Comes after m_selection is set, so that the new group is the one highlighted; the refresh
    // itself writes no selection, so this does not come round again.
    m_list->refresh();
}

void CustomGroupsSettingsPane::NonEmptyCustomGroupsSettingsView::showGroup()
{
    // Without this, coming back to a group would connect it twice, and a preset change would
    // rebuild the sections twice.
    for (const QMetaObject::Connection& connection : std::as_const(m_groupConnections))
        disconnect(connection);
    m_groupConnections.clear();
    CustomGroup* group = m_selection;
    if (!group)
        return;
    m_name->setText(group->name());
    {
        // Adding the first item makes it current by itself; the box stays silent about that, and
        // showPreset() sets the right one afterwards.
        const QSignalBlocker blocking(m_preset);
        m_preset->clear();
        m_pickerPresets = m_presets.sorted();
        for (Preset* preset : std::as_const(m_pickerPresets))
            m_preset->addItem(preset->name(), preset->id());
    }
    const auto showPreset = [this] {
        // A group whose preset is gone shows none chosen.
        m_preset->setCurrentIndex(m_selection ? int(m_pickerPresets.indexOf(m_selection->preset())) : -1);
    };
    showPreset();
    m_groupConnections.append(connect(group, &CustomGroup::nameChanged, this, [this] {
        // Typing has already changed the field when the group reports the new name; setting the
        // same text again would move the cursor to the end.
        if (m_selection && m_name->text() != m_selection->name())
            m_name->setText(m_selection->name());
    }));
    m_groupConnections.append(connect(group, &CustomGroup::presetChanged, this, [this, showPreset] {
        showPreset();
        rebuildSections();
    }));
    rebuildSections();
}

void CustomGroupsSettingsPane::NonEmptyCustomGroupsSettingsView::rebuildSections()
{
    // The sections keep the preset they were made with.
    if (m_sections) {
        // deleteLater() leaves the old widget alive until the event loop runs, so it is taken out
        // of the layout and hidden at once to keep it from showing beside the new one.
        m_form->removeWidget(m_sections);
        m_sections->hide();
        m_sections->deleteLater();
        m_sections = nullptr;
    }
    if (!m_selection)
        return;
    m_sections = GroupCustomizationsSections::forCustomGroup(*m_selection, m_form->parentWidget());
    // Maximum keeps the sections from growing past their size hint, which leaves spare height to
    // the stretch.
    m_sections->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // Under the name and preset, above the closing stretch.
    m_form->insertWidget(1, m_sections);
    // A child added to a parent that is already visible stays hidden until it is shown.
    m_sections->show();
}

CustomGroupsSettingsPane::CustomGroupsSettingsView::CustomGroupsSettingsView(CustomGroupRegistry& registry,
                                                                             Presets presets, QWidget* parent)
    : QWidget(parent), m_registry(registry), m_presets(std::move(presets))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new SettingsExplanationHeader(iconConfiguration(),
                                             text("Custom groups allow you to predefine group customizations that "
                                                  "can be applied to different presets."),
                                             std::nullopt, this);
    column->addWidget(m_header);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 6, 12, 6);
    m_addUnavailable = new QLabel(text("Custom groups need a preset, and there is none yet."), this);
    m_addUnavailable->setForegroundRole(QPalette::PlaceholderText);
    bar->addWidget(m_addUnavailable);
    bar->addStretch(1);
    m_addButton = new QToolButton(this);
    m_addButton->setText(text("Add Custom Group"));
    m_addButton->setIcon(HV::symbolIcon(QStringLiteral("plus"), palette().color(QPalette::ButtonText)));
    m_addButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_addButton->setAutoRaise(true);
    connect(m_addButton, &QToolButton::clicked, this, &CustomGroupsSettingsView::addCustomGroup);
    bar->addWidget(m_addButton);
    column->addLayout(bar);

    m_content = new QStackedWidget(this);
    m_emptyAdd = new QPushButton(HV::symbolIcon(QStringLiteral("plus"), palette().color(QPalette::ButtonText)),
                                 text("Add"));
    connect(m_emptyAdd, &QPushButton::clicked, this, &CustomGroupsSettingsView::addCustomGroup);
    m_empty = new NoSettingsView(text("No Custom Groups"), QString(), m_emptyAdd, m_content);
    m_content->addWidget(m_empty);
    column->addWidget(m_content, 1);

    // After the change has run its course (a row's menu may have asked).
    connect(&registry, &CustomGroupRegistry::customGroupsChanged, this, &CustomGroupsSettingsView::chooseContent,
            Qt::QueuedConnection);
    // Quitting keeps the edits too.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { m_registry.save(); });
    // Both calls work on the widgets made above, so they come last.
    refreshAddAvailability();
    chooseContent();
}

CustomGroupsSettingsPane::CustomGroupsSettingsView::~CustomGroupsSettingsView()
{
    // Leaving the pane (the window drops its page) keeps the edits.
    m_registry.save();
}

void CustomGroupsSettingsPane::CustomGroupsSettingsView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_registry.save();
}

// Goes by the presets as they are at the call. The buttons and the note change together, so the
// note is shown only while adding is off.
void CustomGroupsSettingsPane::CustomGroupsSettingsView::refreshAddAvailability()
{
    const bool available = !m_presets.available().isEmpty();
    m_addButton->setEnabled(available);
    m_emptyAdd->setEnabled(available);
    m_addUnavailable->setVisible(!available);
}

void CustomGroupsSettingsPane::CustomGroupsSettingsView::addCustomGroup()
{
    const QList<Preset*> presets = m_presets.available();
    // Asked again at the click, since the presets may have gone after the buttons were enabled;
    // the buttons are then turned off and no group is added.
    if (presets.isEmpty() || !presets.first()) {
        refreshAddAvailability();
        return;
    }
    CustomGroup* added = m_registry.addGroup(std::make_unique<CustomGroup>(text("My Group"), *presets.first()));
    // Set before chooseContent(), which starts a newly made editor with this group. An editor
    // already there is moved directly, because chooseContent() leaves a selection that is still
    // stored alone.
    m_selection = added;
    if (m_editor)
        m_editor->setSelection(added);
    chooseContent();
    HVAnalytics::shared().reportEvent(HVAnalytics::appName() + QStringLiteral(".custom.group.add"));
}

// With an editor whose group is still stored nothing happens, so a repeated call keeps the form
// and the cursor as they are.
void CustomGroupsSettingsPane::CustomGroupsSettingsView::chooseContent()
{
    const QList<CustomGroup*> groups = m_registry.customGroups();
    if (groups.isEmpty()) {
        if (m_editor) {
            m_content->removeWidget(m_editor);
            m_editor->deleteLater();
            m_editor = nullptr;
        }
        m_content->setCurrentWidget(m_empty);
        return;
    }
    if (m_editor) {
        // The selected group removed: the first one left.
        if (!groups.contains(m_editor->selection()))
            m_editor->setSelection(CustomGroupsModel::selection(nullptr, groups));
        return;
    }
    // The list is not empty here, so a group comes back: m_selection while it is stored, else the
    // first. With groups A and B and none added on this page yet, the editor starts with A.
    CustomGroup* first = CustomGroupsModel::selection(m_selection, groups);
    m_editor = new NonEmptyCustomGroupsSettingsView(m_registry, m_presets, *first, m_content);
    m_content->addWidget(m_editor);
    m_content->setCurrentWidget(m_editor);
}
