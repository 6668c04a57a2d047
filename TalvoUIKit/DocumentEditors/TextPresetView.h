#pragma once

#include "TalvoKit/Presets/TextPresets.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QListWidget;
class QMenu;
class QToolButton;

// The settings of a text-recognition preset: "Suggested Languages", one row
// per stored identifier (its display name, or the identifier, and a
// "Remove" button that removes every occurrence), moved by dragging; under
// them the "Add" menu and its explanation. The menu is built each time it
// opens, of the recognition languages whose Tesseract data is installed and
// that the list lacks, sorted by display name; with none it holds the
// disabled "No more languages available". Edits are written at once.
class TextPresetView final : public QWidget
{
    Q_OBJECT

public:
    explicit TextPresetView(TextPreset& preset, QWidget* parent = nullptr);

    // The identifiers the menu offers now, in its order; none (logged
    // "Failed to fetch supported languages: …") when the recognizer's data
    // folder cannot be read.
    QStringList availableLanguages() const;

    QListWidget* list() const { return m_list; }
    QToolButton* addButton() const { return m_add; }
    QMenu* addMenu() const { return m_menu; }
    // Fills the menu as opening it does.
    void rebuildMenu();
    // The standard move of the rows at `sources` to before `destination`.
    void moveLanguages(const QList<int>& sources, int destination);

private:
    void rebuildRows();
    void remove(const QString& identifier);
    void readOrder();

    QPointer<TextPreset> m_preset;
    QListWidget* m_list = nullptr;
    QToolButton* m_add = nullptr;
    QMenu* m_menu = nullptr;
};
