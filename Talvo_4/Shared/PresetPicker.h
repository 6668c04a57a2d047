#pragma once

#include "TalvoKit/Media/MediaFile.h"

#include "HVCoreUI/Bindings/Binding.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QToolButton>

#include <functional>
#include <optional>

class Preset;
class PresetRegistry;

// A bordered menu button for choosing an output preset: its title is the
// chosen preset's name, its menu lists the registry's enabled presets in one
// section per kind of output (check-marked), then "Manage Presets...",
// which opens the presets pane in a sheet. The picker owns no preset: the
// choice goes into the binding its user gives. A chosen preset that leaves
// the registry is dropped from the binding; a sheet that closes while none
// is chosen chooses the first preset of the menu.
class PresetPicker final : public QToolButton
{
    Q_OBJECT

public:
    struct PresetSection final
    {
        MediaFile::FileType mediaType = MediaFile::FileType::none;
        QList<Preset*> presets;
        bool operator==(const PresetSection&) const = default;
    };

    using Filter = std::function<bool(const Preset&)>;
    // Makes the content of the presets sheet: the pane's presets view, opened
    // on the selected preset, or ready to add a preset of the kind.
    using ManagementViewFactory =
        std::function<QWidget*(Preset* selectedPreset, std::optional<MediaFile::FileType> addPresetType, QWidget* parent)>;
    // Sets the maker of the sheet's content; hands back the one it replaces.
    // Without one the sheet is empty.
    static ManagementViewFactory setManagementViewFactory(ManagementViewFactory factory);

    static constexpr int sheetMinimumWidth = 720;
    static constexpr int sheetMinimumHeight = 560;

    PresetPicker(HV::Binding<Preset*> selection, std::optional<MediaFile::FileType> type, Filter filter = {},
                 QWidget* parent = nullptr);

    // The menu's sections, from the registry as it is now.
    QList<PresetSection> sections() const;
    void setType(std::optional<MediaFile::FileType> type);
    const std::optional<MediaFile::FileType>& type() const { return m_type; }

    // Rebuilds the title and the menu from the selection and the registry.
    void refresh();
    QMenu* presetMenu() const { return m_menu; }
    // Opens the presets sheet ("Manage Presets...").
    void showPresetManagement();
    QDialog* presetManagementSheet() const { return m_sheet; }

    // Room for the title and the menu's arrow beside it.
    QSize sizeHint() const override;
    // Room for "…" and the arrow: a narrow window shortens the title.
    QSize minimumSizeHint() const override;
    // The title as drawn in the width the button has: whole where it fits,
    // else cut at its end (in its own direction) and ended in "…".
    QString shownTitle() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildMenu();
    // The width of everything but the title: margins, icon, arrow.
    int chromeWidth() const;
    void showTooltip();
    void keepSelectionValid();
    void sheetClosed();

    PresetRegistry* m_registry;
    HV::Binding<Preset*> m_selection;
    std::optional<MediaFile::FileType> m_type;
    Filter m_filter;
    QMenu* m_menu = nullptr;
    QPointer<QDialog> m_sheet;
};
