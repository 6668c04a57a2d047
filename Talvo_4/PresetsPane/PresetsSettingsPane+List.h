#pragma once

#include "HVCore/Logging/HVError.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class CommitableTextField;
class Preset;
class PresetRegistry;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QToolButton;
#include <QMessageBox>

// The rows of the presets pane: every preset of the registry by name
// (case-insensitively), filtered by the search field (the name contains the
// text, letter case aside), one PresetCell each. The list shows the pane's
// selection and tells the pane the row the user picks: a click selects, a
// double click or Return on the current row renames it. The list is one Tab
// stop whose rows the arrow keys walk (Space switches the current row on or
// off, the menu key opens its menu). A fresh duplicate's name field takes
// the keyboard focus when its row first comes on screen; typing in the
// search field only filters. The row the keys or the pane choose is
// scrolled into sight, in the list and in whatever scrolls around it (the
// settings window on a small screen). It follows the registry and the
// names. Main thread.
class PresetList final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 200;

    explicit PresetList(PresetRegistry& registry, QWidget* parent = nullptr);

    // The presets listed, in order, for the search text.
    static QList<Preset*> listedPresets(const QList<Preset*>& sortedPresets, const QString& search);

    // Highlights the row of the preset (none where it is not listed).
    void setSelection(Preset* preset);
    // Clears the search when it hides the preset, so that its row is listed.
    void reveal(const Preset* preset);
    QList<Preset*> presets() const;

    QLineEdit* searchField() const { return m_search; }
    QListWidget* listWidget() const { return m_list; }
    // The row of a listed preset.
    class PresetCell* cell(const Preset* preset) const;
    // The row of the current item, or null.
    class PresetCell* currentCell() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    // The user chose the row of the preset, or a duplicate made it the
    // selection.
    void selectionRequested(Preset* preset);
    // A row's preset went back to its default settings.
    void presetReset(Preset* preset);

private:
    void scheduleRebuild();
    void rebuild();
    void revealCurrentRow();

    PresetRegistry& m_registry;
    QLineEdit* m_search = nullptr;
    QListWidget* m_list = nullptr;
    QPointer<Preset> m_selection;
    bool m_rebuildScheduled = false;
    bool m_rebuilding = false;
};

// One row: the enable switch, the name and the menu "Rename", "Remove...",
// "Duplicate", "Reset to Default Settings...", whose removal and reset ask
// first. The name is the row's text until a rename begins (from the menu, a
// double click or Return on the row); it is then committed on Return, after
// the rename check (a refused name shows its error and the field goes
// back), and Escape or leaving the field drops what was typed. No control
// of a row is a Tab stop.
class PresetCell final : public QWidget
{
    Q_OBJECT

public:
    // Why a rename is refused.
    class ValidationError final : public HVError
    {
    public:
        enum class Kind { emptyName, duplicateName };
        explicit ValidationError(Kind kind);
        Kind kind() const { return m_kind; }
        bool operator==(const ValidationError& other) const { return m_kind == other.m_kind; }

    private:
        Kind m_kind;
    };

    PresetCell(Preset& preset, PresetRegistry& registry, QWidget* parent = nullptr);

    // Empty text or blanks only: emptyName; the exact name of another preset of the same
    // kind of output: duplicateName; otherwise none.
    static std::optional<ValidationError> validate(const QString& text, const Preset& preset,
                                                   const PresetRegistry& registry);
    // The name of a duplicate: "<name> (Copy)", then "<name> (Copy 1)", ...,
    // the first that no preset of any kind bears.
    static QString duplicateName(const Preset& preset, const PresetRegistry& registry);
    // The preset made by the last "Duplicate" of this run.
    static Preset* newlyCreatedPreset();

    Preset* preset() const { return m_preset.data(); }
    QCheckBox* enabledSwitch() const { return m_enabled; }
    CommitableTextField* nameField() const { return m_name; }
    QToolButton* menuButton() const { return m_menuButton; }

    // The menu's actions.
    void confirmRemoval();
    void duplicate();
    void confirmReset();

    // Gives the name field the focus when this is the fresh duplicate whose
    // row comes on screen for the first time.
    void focusIfNewlyCreated();

    // Makes the name editable, with the focus and its text selected.
    void beginRename();
    bool isRenaming() const { return m_renaming; }

Q_SIGNALS:
    // A click on the switch or the menu, or a rename, chose the row.
    void activatedByClick();
    // The rename is over; the list takes the keys again.
    void renameEnded();
    // A duplicate was made and is to be selected.
    void duplicated(Preset* copy);
    // The preset went back to its default settings.
    void wasReset(Preset* preset);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The room a line edit keeps beside its text, on either side.
    static constexpr int nameTextMargin = 3;

    void refresh();
    // The name as it fits the row, outside a rename.
    void showName();
    void setRenaming(bool renaming);
    void endRename();

    QPointer<Preset> m_preset;
    PresetRegistry& m_registry;
    QCheckBox* m_enabled = nullptr;
    CommitableTextField* m_name = nullptr;
    QToolButton* m_menuButton = nullptr;
    QPointer<QMessageBox> m_question;
    bool m_renaming = false;
};
