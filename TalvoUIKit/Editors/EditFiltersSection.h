#pragma once

#include "TalvoUIKit/Editors/EditorSection.h"

#include "TalvoKit/Presets/ImagePreset.h"

#include <QPointer>

#include <functional>

class QPushButton;

// The "Filters" section of a still-image preset's editor: the row with
// "Edit...", which opens the filter-chain editor as a window-modal sheet,
// and a footer that sums the chain up ("No Filters Applied", or the
// filters' names joined by " ➜ "), following the preset's filters. The
// filter-chain editor is installed by the kit's start-up
// (setFilterEditorFactory(), TalvoUIKit::initialize()); without one "Edit..."
// is hidden.
class EditFiltersSection final : public EditorSection
{
    Q_OBJECT

public:
    // Makes the content of the sheet for the preset.
    using FilterEditorFactory = std::function<QWidget*(ImagePreset& preset, QWidget* parent)>;
    // Hands back the factory it replaces.
    static FilterEditorFactory setFilterEditorFactory(FilterEditorFactory factory);

    explicit EditFiltersSection(ImagePreset& preset, QWidget* parent = nullptr);

    // The footer's text for a chain of filters.
    static QString summary(const ImagePreset::Filters& filters);

    QPushButton* editButton() const { return m_editButton; }

private:
    void refresh();
    void openEditor();

    QPointer<ImagePreset> m_preset;
    QPushButton* m_editButton = nullptr;
};
