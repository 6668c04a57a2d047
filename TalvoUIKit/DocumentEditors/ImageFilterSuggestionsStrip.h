#pragma once

#include "TalvoKit/Presets/ImagePreset.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QToolButton;

// The filter editor's "Suggestions": a horizontally scrolling row of one tile
// per recipe (ImageFilterSuggestion::all(), in order): its thumbnail (168 ×
// 112, rounded) over its name, with the name as tooltip. A tile replaces the
// preset's whole chain with fresh filters of its recipe.
class ImageFilterSuggestionsStrip final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int tileWidth = 168;
    static constexpr int tileHeight = 112;

    explicit ImageFilterSuggestionsStrip(ImagePreset& preset, QWidget* parent = nullptr);

    const QList<QToolButton*>& tiles() const { return m_tiles; }

private:
    QPointer<ImagePreset> m_preset;
    QList<QToolButton*> m_tiles;
};
