#pragma once

#include "Talvo_4/PresetsPane/PresetsSettingsPane+Adding.h"

#include "TalvoKit/Media/MediaFile.h"

#include "HVCoreUI/Settings/SettingsPane.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class Preset;
class PresetList;
class PresetRegistry;
class PreviewButton;
class QPushButton;
class QScrollArea;
#include <QSplitter>
class QStackedWidget;

// The settings window's "Presets" pane ("com.halvard.talvo.presets"): its
// body is a PresetsSettingsView on the first preset by name.
class PresetsSettingsPane final : public EnhancedIconSettingsPane
{
public:
    static const QString paneIdentifier;

    QString id() const override { return paneIdentifier; }
    QString name() const override;
    // The list's title and the commands of its bar.
    QStringList searchablePhrases() const override;
    QWidget* makeBody() const override;
    SettingsPaneIconConfiguration enhancedIcon() const override;

    // The content of the preset picker's "Manage Presets..." sheet: the same
    // view standing alone, on the picker's preset, or, without one, opening
    // the add-preset sheet for the picker's kind as it comes on screen.
    static QWidget* makeStandaloneView(Preset* selectedPreset, std::optional<MediaFile::FileType> addPresetType,
                                       QWidget* parent);
};

// Every preset of the shared registry in one place: the list on the left
// (PresetList), the selected preset's editor on the right (from the media UI
// kit's editor dispatch, "No settings available" for a preset without one)
// with the "Preview..." button above it, and "Add Preset..." in the bar
// above both (on the leading side in the settings window, the trailing one
// standing alone). Without presets: "No Presets" and an "Add Preset..."
// button. The selection is the view's own; until one is chosen, and after
// the selected preset is removed, the first preset by name is selected.
// While the view is on screen its window's title carries the selected
// preset's name. Each edit in the editor is written to the settings store
// as it is committed (the key, click or field left that made it), and the
// whole registry is saved each time the view leaves the screen. Main
// thread.
class PresetsSettingsView final : public QWidget
{
    Q_OBJECT

public:
    // The width the settings side is given at first; it is never narrower
    // than its editor needs.
    static constexpr int settingsMinimumWidth = 430;
    static constexpr int placeholderMinimumWidth = 300;

    PresetsSettingsView(Preset* selectedPreset, bool isStandalone,
                        std::optional<MediaFile::FileType> addPresetTypeOnAppear, QWidget* parent = nullptr);
    ~PresetsSettingsView() override;

    // The preset shown: the one chosen, else the first by name; none
    // without presets.
    Preset* selectedPreset() const;
    void setSelectedPreset(Preset* preset);
    bool isStandalone() const { return m_isStandalone; }

    // Opens the add-preset sheet.
    void showAddPreset();
    AddPresetView* addPresetSheet() const { return m_addSheet; }

    QPushButton* addPresetButton() const { return m_addButton; }
    PresetList* presetList() const { return m_list; }
    QStackedWidget* stack() const { return m_stack; }
    // The "No Presets" page and the split view.
    QWidget* emptyView() const { return m_emptyView; }
    QWidget* splitView() const { return m_split; }
    // The selected preset's editor, or the "No settings available" view.
    QWidget* settingsContent() const { return m_settingsContent; }
    bool showsNoSettings() const { return m_showsNoSettings; }
    PreviewButton* previewButton() const { return m_previewButton; }
    QScrollArea* settingsScrollArea() const { return m_settingsScroll; }
    // The window's subtitle: the selected preset's name.
    QString windowSubtitle() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void registryChanged();
    void showSettings();
    void showSubtitle();
    // Writes the shown preset when its settings differ from those written.
    void writeCommittedEdits();
    void save();

    PresetRegistry& m_registry;
    QPointer<Preset> m_selected;
    QPointer<Preset> m_shownPreset;
    bool m_isStandalone = false;
    std::optional<MediaFile::FileType> m_addPresetTypeOnAppear;
    bool m_showsNoSettings = false;
    QPushButton* m_addButton = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_emptyView = nullptr;
    QSplitter* m_split = nullptr;
    PresetList* m_list = nullptr;
    QWidget* m_settingsSide = nullptr;
    QScrollArea* m_settingsScroll = nullptr;
    QWidget* m_settingsContent = nullptr;
    PreviewButton* m_previewButton = nullptr;
    QPointer<AddPresetView> m_addSheet;
    PersistedDictionary m_writtenSettings;
    bool m_editCheckScheduled = false;
    QPointer<QWidget> m_titledWindow;
    QString m_windowTitle;
    QString m_shownTitle;
    QPointer<Preset> m_subtitlePreset;
};
