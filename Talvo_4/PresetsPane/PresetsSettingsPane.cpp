#include "Talvo_4/PresetsPane/PresetsSettingsPane.h"

#include "Talvo_4/PresetsPane/PresetsSettingsPane+Adding.h"
#include "Talvo_4/PresetsPane/PresetsSettingsPane+List.h"
#include "Talvo_4/PresetsPane/PresetsSettingsPane+Preview.h"
#include "Talvo_4/Shared/NoSettingsView.h"

#include "TalvoUIKit/Editors/PresetEditors.h"

#include "TalvoKit/Presets/PresetRegistry.h"

#include "HVCoreUI/Controls/ElidedLabel.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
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
    // Every editor takes the width it is given (the side is kept at least
    // as wide as the editor needs, see showSettings()): only the height
    // scrolls.
    m_settingsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
    connect(m_list, &PresetList::presetReset, this, [this](Preset* preset) {
        if (preset == m_shownPreset)
            m_writtenSettings = preset->dictionaryRepresentation();
    });
    connect(&m_registry, &PresetRegistry::availablePresetsChanged, this, &PresetsSettingsView::registryChanged);
    m_stack->setCurrentWidget(m_registry.availablePresets().isEmpty() ? m_emptyView : m_split);
    showSettings();
    // The user's edits in the editor are written as they are committed.
    qApp->installEventFilter(this);
}

PresetsSettingsView::~PresetsSettingsView()
{
    save();
    // A view that goes without being hidden first (the settings window
    // drops the body of the pane it leaves) hands the window its own title
    // back.
    if (m_titledWindow && m_titledWindow->windowTitle() == m_shownTitle)
        m_titledWindow->setWindowTitle(m_windowTitle);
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
    showSubtitle();
    if (preset == m_shownPreset && m_settingsContent)
        return;
    // What the last editor changed and no event committed yet is written
    // before its preset goes.
    writeCommittedEdits();
    m_shownPreset = preset;
    m_writtenSettings = preset ? preset->dictionaryRepresentation() : PersistedDictionary();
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
        // The name ends in "…" where the editor is too narrow for it, and
        // never makes the editor wider.
        auto* title = new ElidedLabel(preset->name(), content);
        title->setObjectName(QStringLiteral("PresetHeading"));
        QFont bold = title->font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * 1.2);
        title->setFont(bold);
        connect(preset, &Preset::nameChanged, title, [title, preset] { title->setFullText(preset->name()); });
        top->addWidget(title, 1);
        m_previewButton = new PreviewButton(*preset, content);
        top->addWidget(m_previewButton);
        column->addLayout(top);
        m_settingsContent = TalvoUIKit::makeEditor(*preset, content);
        column->addWidget(m_settingsContent);
        column->addStretch(1);
    }
    m_settingsScroll->setWidget(content);
    // The side is never narrower than its editor and the vertical scroll
    // bar: nothing is cut off, and nothing scrolls sideways.
    const int scrollBar = m_settingsScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_settingsScroll);
    m_settingsScroll->setMinimumWidth(content->minimumSizeHint().width() + scrollBar + 2 * m_settingsScroll->frameWidth());
}

void PresetsSettingsView::showAddPreset()
{
    if (m_addSheet)
        return;
    auto* sheet = new AddPresetView(m_addPresetTypeOnAppear, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // The preset added is selected and listed, whatever the search holds.
    connect(sheet, &AddPresetView::presetAdded, this, [this](Preset* preset) {
        m_list->reveal(preset);
        setSelectedPreset(preset);
    });
    m_addSheet = sheet;
    sheet->open();
}

void PresetsSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    showSubtitle();
    if (m_addPresetTypeOnAppear)
        showAddPreset();
}

void PresetsSettingsView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    writeCommittedEdits();
    save();
    showSubtitle();
}

// MARK: - Window subtitle

QString PresetsSettingsView::windowSubtitle() const
{
    Preset* preset = selectedPreset();
    return preset ? preset->name() : QString();
}

void PresetsSettingsView::showSubtitle()
{
    // The window's title, then the selected preset's name, while the view is
    // on screen; the window's own title when it leaves.
    QWidget* host = window();
    if (host == this)
        return;
    if (m_titledWindow != host || host->windowTitle() != m_shownTitle) {
        if (m_titledWindow && m_titledWindow != host && m_titledWindow->windowTitle() == m_shownTitle)
            m_titledWindow->setWindowTitle(m_windowTitle);
        m_titledWindow = host;
        m_windowTitle = host->windowTitle();
    }
    const QString subtitle = isVisible() ? windowSubtitle() : QString();
    m_shownTitle = subtitle.isEmpty()      ? m_windowTitle
                   : m_windowTitle.isEmpty() ? subtitle
                                             : m_windowTitle + QStringLiteral(" \u2014 ") + subtitle;
    host->setWindowTitle(m_shownTitle);
    if (Preset* preset = selectedPreset(); preset != m_subtitlePreset) {
        if (m_subtitlePreset)
            disconnect(m_subtitlePreset, &Preset::nameChanged, this, &PresetsSettingsView::showSubtitle);
        m_subtitlePreset = preset;
        if (preset)
            connect(preset, &Preset::nameChanged, this, &PresetsSettingsView::showSubtitle);
    }
}

// MARK: - Writing edits

bool PresetsSettingsView::eventFilter(QObject* watched, QEvent* event)
{
    // A release of a key or button, a wheel turn, a field left or a pop-up
    // closed may have committed an edit in the editor (or in a menu or dialog
    // it opened): the preset is checked once the event is handled.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::FocusOut:
    case QEvent::Hide:
        break;
    default:
        return false;
    }
    if (m_editCheckScheduled || !m_shownPreset || !m_settingsContent || !watched->isWidgetType())
        return false;
    for (auto* widget = static_cast<QWidget*>(watched); widget; widget = widget->parentWidget()) {
        if (widget == m_settingsSide) {
            m_editCheckScheduled = true;
            QTimer::singleShot(0, this, [this] {
                m_editCheckScheduled = false;
                // A pop-up still open (a drop-down flashing its choice)
                // hands its choice over after it hides.
                if (!QApplication::activePopupWidget())
                    writeCommittedEdits();
            });
            break;
        }
    }
    return false;
}

void PresetsSettingsView::writeCommittedEdits()
{
    if (!m_shownPreset || !m_registry.availablePresets().contains(m_shownPreset.data()))
        return;
    PersistedDictionary settings = m_shownPreset->dictionaryRepresentation();
    if (settings == m_writtenSettings)
        return;
    m_registry.savePreset(*m_shownPreset);
    m_writtenSettings = std::move(settings);
}

void PresetsSettingsView::save()
{
    m_registry.save();
}
