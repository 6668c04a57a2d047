/*
 * Shows the ready-made filter chains as a row of picture buttons and applies the clicked one to
 * the preset. The constructor does the whole setup: it takes the suggestions, draws a rounded,
 * shadowed picture for each and connects the button to a function that makes the filters. The
 * strip keeps no selection and sends no signal of its own; a click writes straight to the preset.
 */
#include "TalvoUIKit/DocumentEditors/ImageFilterSuggestionsStrip.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/DocumentEditors/ImageFilterSuggestion.h"

#include "HVCoreUI/Tooltips/View+Tooltips.h"

#include "HVCore/Localization/Localized.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The thumbnail filling the tile's frame (cropped to it), rounded by 10
// points, with a soft shadow under it.
QPixmap tilePicture(const QImage& picture, qreal devicePixelRatio)
{
    const QSize frame(ImageFilterSuggestionsStrip::tileWidth, ImageFilterSuggestionsStrip::tileHeight);
    // The margin holds the shadow: its widest ring reaches 3 points past the left and right edges
    // and, being shifted down by 1, 2 above and 4 below. A 168 × 112 tile thus needs 174 × 119
    // points, which is 348 × 238 pixels at a ratio of 2.
    QPixmap pixmap(QSize(frame.width() + 6, frame.height() + 7) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF tile(3, 2, frame.width(), frame.height());
    // The rings go from widest to narrowest with alphas 22, 29 and 44. They overlap, so the shade
    // builds up towards the tile and fades outwards.
    for (int step = 3; step >= 1; --step) {
        QPainterPath shadow;
        shadow.addRoundedRect(tile.translated(0, 1).adjusted(-step, -step, step, step), 10 + step, 10 + step);
        painter.fillPath(shadow, QColor(0, 0, 0, int(0.35 * 255 / (step + 1))));
    }
    QPainterPath rounded;
    rounded.addRoundedRect(tile, 10, 10);
    // Set after the shadow is painted, since the clip would cut the shadow away.
    painter.setClipPath(rounded);
    // Scales the picture until it covers the frame, then centres it. A square picture becomes 168
    // × 168, and the clip removes 28 points at the top and at the bottom.
    const QSize filled = picture.size().scaled(frame, Qt::KeepAspectRatioByExpanding);
    const QRectF target(tile.center().x() - filled.width() / 2.0, tile.center().y() - filled.height() / 2.0,
                        filled.width(), filled.height());
    painter.drawImage(target, picture);
    return pixmap;
}

} // namespace

ImageFilterSuggestionsStrip::ImageFilterSuggestionsStrip(ImagePreset& preset, QWidget* parent)
    : QWidget(parent), m_preset(&preset)
{
    setObjectName(QStringLiteral("ImageFilterSuggestionsStrip"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(6);
    auto* title = new QLabel(Localized(QStringLiteral("Suggestions"), HV::Bundle::talvoUIKit()), this);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    title->setContentsMargins(12, 0, 12, 0);
    column->addWidget(title);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto* row = new QWidget(scroll);
    auto* tiles = new QHBoxLayout(row);
    tiles->setContentsMargins(12, 0, 12, 6);
    tiles->setSpacing(12);
    for (const ImageFilterSuggestion& suggestion : ImageFilterSuggestion::all()) {
        auto* tile = new QToolButton(row);
        tile->setObjectName(suggestion.name());
        tile->setAutoRaise(true);
        tile->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        const QPixmap picture = tilePicture(suggestion.previewImage(), devicePixelRatioF());
        tile->setIcon(QIcon(picture));
        // Dividing by the ratio turns pixels back into points, so the icon is shown at its drawn
        // size on high-density screens.
        tile->setIconSize(picture.size() / picture.devicePixelRatio());
        tile->setText(suggestion.name());
        QFont caption = tile->font();
        caption.setPointSizeF(caption.pointSizeF() * 0.85);
        tile->setFont(caption);
        tile->setAccessibleName(suggestion.name());
        HV::tooltip(tile, suggestion.name());
        // Holds its own copy of the suggestion and makes the filters at the click, so two clicks
        // on one tile never share filter objects.
        const ImageFilterSuggestion::Maker make = [suggestion] { return suggestion.makeFilters(); };
        connect(tile, &QToolButton::clicked, this, [this, make] {
            // The guarded pointer turns null when the preset is destroyed; a click then does
            // nothing.
            if (m_preset)
                m_preset->setFilters(make());
        });
        tiles->addWidget(tile);
        m_tiles.append(tile);
    }
    tiles->addStretch(1);
    scroll->setWidget(row);
    // Vertical scrolling is off, so room for the horizontal bar is reserved here; otherwise the
    // bar would take height from the tiles when it appears.
    scroll->setMinimumHeight(row->sizeHint().height() + scroll->horizontalScrollBar()->sizeHint().height());
    column->addWidget(scroll);
}
