#include "Talvo_4/PresetsPane/PresetsSettingsPane.h"

#include "Talvo_4/PresetsPane/PresetsSettingsPane+Adding.h"
#include "Talvo_4/PresetsPane/PresetsSettingsPane+List.h"
#include "Talvo_4/PresetsPane/PresetsSettingsPane+Preview.h"
#include "Talvo_4/SettingsPanes/NoSettingsView.h"

#include "TalvoUIKit/Editors/PresetEditors.h"

#include "TalvoKit/Presets/PresetRegistry.h"

#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

QPushButton* makeAddButton(QWidget* parent)
{
    auto* button = new QPushButton(HV::symbolIcon(QStringLiteral("plus")), localized("Add Preset..."), parent);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// MARK: - PresetsSettingsPane

const QString PresetsSettingsPane::paneIdentifier = QStringLiteral("com.halvard.talvo.presets");

QString PresetsSettingsPane::name() const
{
    return localized("Presets");
}

QStringList PresetsSettingsPane::searchablePhrases() const
{
    return {localized("Presets"), localized("Add Preset..."), localized("Preview...")};
}

SettingsPaneIconConfiguration PresetsSettingsPane::enhancedIcon() const
{
    return SettingsPaneIconConfiguration(QStringLiteral("wrench.adjustable.fill"), QColor(0, 122, 255));
}

QWidget* PresetsSettingsPane::makeBody() const
{
    const QList<Preset*> sorted = PresetRegistry::shared().sortedPresets();
    return new PresetsSettingsView(sorted.isEmpty() ? nullptr : sorted.first(), false, std::nullopt);
}

QWidget* PresetsSettingsPane::makeStandaloneView(Preset* selectedPreset, std::optional<MediaFile::FileType> addPresetType,
                                                 QWidget* parent)
{
    return new PresetsSettingsView(selectedPreset, true, selectedPreset ? std::nullopt : addPresetType, parent);
}

// MARK: - PresetsSettingsView

PresetsSettingsView::PresetsSettingsView(Preset* selectedPreset, bool isStandalone,
                                         std::optional<MediaFile::FileType> addPresetTypeOnAppear, QWidget* parent)
    : QWidget(parent), m_registry(PresetRegistry::shared()), m_selected(selectedPreset), m_isStandalone(isStandalone),
      m_addPresetTypeOnAppear(addPresetTypeOnAppear)
{
    setObjectName(QStringLiteral("PresetsSettingsView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The bar: "Add Preset..." leads in the settings window, trails alone.
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 8, 6);
    m_addButton = makeAddButton(this);
    m_addButton->setObjectName(QStringLiteral("AddPresetToolbarButton"));
    if (isStandalone)
        bar->addStretch(1);
    bar->addWidget(m_addButton);
    if (!isStandalone)
        bar->addStretch(1);
    column->addLayout(bar);

    m_stack = new QStackedWidget(this);
    QPushButton* addFirst = makeAddButton(nullptr);
    addFirst->setObjectName(QStringLiteral("AddFirstPresetButton"));
    connect(addFirst, &QPushButton::clicked, this, &PresetsSettingsView::showAddPreset);
    m_emptyView = new NoSettingsView(localized("No Presets"), QString(), addFirst, m_stack);
    m_stack->addWidget(m_emptyView);

    m_split = new QSplitter(Qt::Horizontal, m_stack);
    m_split->setChildrenCollapsible(false);
    m_list = new PresetList(m_registry, m_split);
    m_split->addWidget(m_list);
    m_settingsSide = new QWidget(m_split);
    auto* side = new QVBoxLayout(m_settingsSide);
    side->setContentsMargins(0, 0, 0, 0);
    m_settingsScroll = new QScrollArea(m_settingsSide);
    m_settingsScroll->setWidgetResizable(true);
    m_settingsScroll->setFrameShape(QFrame::NoFrame);
    side->addWidget(m_settingsScroll, 1);
    m_split->addWidget(m_settingsSide);
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({PresetList::minimumWidth, settingsMinimumWidth + 10});
    m_stack->addWidget(m_split);
    column->addWidget(m_stack, 1);

    connect(m_addButton, &QPushButton::clicked, this, &PresetsSettingsView::showAddPreset);
    connect(m_list, &PresetList::selectionRequested, this, &PresetsSettingsView::setSelectedPreset);
    connect(m_list, &PresetList::presetReset, this, [this](Preset* preset) {
        if (preset == this->selectedPreset()) {
            m_shownPreset = nullptr;
            showSettings();
        }
    });
    connect(&m_registry, &PresetRegistry::availablePresetsChanged, this, &PresetsSettingsView::registryChanged);
    m_stack->setCurrentWidget(m_registry.availablePresets().isEmpty() ? m_emptyView : m_split);
    showSettings();
}

PresetsSettingsView::~PresetsSettingsView()
{
    save();
}

Preset* PresetsSettingsView::selectedPreset() const
{
    if (m_selected)
        return m_selected.data();
    const QList<Preset*> sorted = m_registry.sortedPresets();
    return sorted.isEmpty() ? nullptr : sorted.first();
}

void PresetsSettingsView::setSelectedPreset(Preset* preset)
{
    m_selected = preset;
    showSettings();
}

void PresetsSettingsView::registryChanged()
{
    const bool empty = m_registry.availablePresets().isEmpty();
    m_stack->setCurrentWidget(empty ? m_emptyView : m_split);
    // A removed selection gives way to the first preset by name.
    if (m_selected && !m_registry.availablePresets().contains(m_selected.data()))
        m_selected = nullptr;
    showSettings();
}

void PresetsSettingsView::showSettings()
{
    Preset* preset = selectedPreset();
    m_list->setSelection(preset);
    if (preset == m_shownPreset && m_settingsContent)
        return;
    m_shownPreset = preset;
    // Every preset gets a fresh editor: nothing of the last one carries over.
    if (QWidget* old = m_settingsScroll->takeWidget())
        old->deleteLater();
    m_previewButton = nullptr;
    m_settingsContent = nullptr;
    if (!preset)
        return;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    m_showsNoSettings = !TalvoUIKit::hasEditor(*preset);
    if (m_showsNoSettings) {
        m_settingsContent = new NoSettingsView(localized("No settings available"), QString(), nullptr, content);
        m_settingsContent->setMinimumWidth(placeholderMinimumWidth);
        column->addWidget(m_settingsContent, 1);
    } else {
        auto* top = new QHBoxLayout;
        auto* title = new QLabel(preset->name(), content);
        title->setTextFormat(Qt::PlainText);
        QFont bold = title->font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * 1.2);
        title->setFont(bold);
        connect(preset, &Preset::nameChanged, title, [title, preset] { title->setText(preset->name()); });
        top->addWidget(title, 1);
        m_previewButton = new PreviewButton(*preset, content);
        top->addWidget(m_previewButton);
        column->addLayout(top);
        m_settingsContent = TalvoUIKit::makeEditor(*preset, content);
        content->setMinimumWidth(settingsMinimumWidth);
        column->addWidget(m_settingsContent);
        column->addStretch(1);
    }
    m_settingsScroll->setWidget(content);
}

void PresetsSettingsView::showAddPreset()
{
    if (m_addSheet)
        return;
    auto* sheet = new AddPresetView(m_addPresetTypeOnAppear, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &AddPresetView::presetAdded, this, &PresetsSettingsView::setSelectedPreset);
    m_addSheet = sheet;
    sheet->open();
}

void PresetsSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_addPresetTypeOnAppear)
        showAddPreset();
}

void PresetsSettingsView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    save();
}

void PresetsSettingsView::save()
{
    m_registry.save();
}
