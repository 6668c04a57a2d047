/*
 * Lays out one card per registered zone in a grid, with a close button and a resize handle on top,
 * and lets the window be moved by its background. A change in the registry rebuilds the list of
 * cards, and a rebuild, a resize or a showing places them. Placing also stores the row count, from
 * which the minimum size is worked out and sent to the owner on resizing and showing.
 */
#include "Talvo_4/FileIntake/DropZonesView.h"

#include "Talvo_4/FileIntake/DropZoneCardView.h"
#include "Talvo_4/FileIntake/DropZonesResizeHandleView.h"

#include "TalvoKit/Queue/DropZonesRegistry.h"

#include "HVCoreUI/Environment/Appearance.h"
#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QWindow>

#include <cmath>

DropZonesView::GridLayout DropZonesView::gridLayout(qreal width, int zoneCount)
{
    GridLayout layout;
    // At least one column, even for a width of 0: the loop below advances by this number and would
    // not end with 0.
    layout.columns = width > 0 ? qMax(1, int(std::floor(width / columnWidth))) : 1;
    for (int placed = 0; placed < zoneCount; placed += layout.columns)
        layout.rows.append(qMin(layout.columns, zoneCount - placed));
    // The first row is the fullest and sets the width for all. At two and a half column widths,
    // five zones give rows of 2, 2 and 1 with cards half the width each; a single zone gets the
    // whole width. Without zones there is nothing to divide by.
    layout.cardWidth = layout.rows.isEmpty() ? width : width / layout.rows.first();
    return layout;
}

QSize DropZonesView::minimumSize(int rowCount)
{
    // One column wide and as high as the given rows, with room for one row even when there are no
    // zones.
    return {columnWidth + 2 * gridPadding, cardHeight * qMax(rowCount, 1) + 2 * gridPadding};
}

DropZonesView::DropZonesView(MinimumSizeSetter minimumSizeSetter, QWidget* parent)
    : QWidget(parent), m_minimumSizeSetter(std::move(minimumSizeSetter))
{
    setObjectName(QStringLiteral("DropZonesView"));
    setAttribute(Qt::WA_TranslucentBackground);

    m_closeButton = new QToolButton(this);
    m_closeButton->setObjectName(QStringLiteral("DropZonesCloseButton"));
    m_closeButton->setIcon(HV::symbolIcon(QStringLiteral("xmark.circle.fill")));
    m_closeButton->setAutoRaise(true);
    m_closeButton->setIconSize(QSize(16, 16));
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setAccessibleName(Localized(QStringLiteral("Close"), HVBundle::main()));
    m_closeButton->setToolTip(m_closeButton->accessibleName());
    // The view does not close the window itself; in DropZonesPanel the dismiss action also stores
    // that the panel is hidden.
    connect(m_closeButton, &QToolButton::clicked, this, [this] { HV::Environment::dismiss(this); });

    m_resizeHandle = new DropZonesResizeHandleView(this);

    connect(&DropZonesRegistry::shared(), &DropZonesRegistry::dropZonesChanged, this, &DropZonesView::rebuildCards);
    // Comes last because placing the cards uses the close button and the resize handle.
    rebuildCards();
}

QList<DropZoneCardView*> DropZonesView::cards() const
{
    return m_cards;
}

void DropZonesView::rebuildCards()
{
    // A card that still stands for a zone stays (and keeps the drops it is
    // reading); the others go.
    QHash<QUuid, DropZoneCardView*> previous;
    for (DropZoneCardView* card : std::as_const(m_cards))
        previous.insert(card->dropZone().id, card);
    QList<DropZoneCardView*> cards;
    for (const DropZonesRegistry::DropZone& zone : DropZonesRegistry::shared().dropZones()) {
        // take() removes the match from the hash, so what is left after the loop are the cards
        // whose zones are gone.
        DropZoneCardView* card = previous.take(zone.id);
        if (card) {
            card->setDropZone(zone);
        } else {
            card = new DropZoneCardView(zone, this);
            // A child added to a parent already on screen stays hidden until it is shown.
            card->show();
        }
        cards.append(card);
    }
    for (DropZoneCardView* card : std::as_const(previous))
        card->deleteLater();
    m_cards = cards;
    placeCards();
}

void DropZonesView::placeCards()
{
    const QRect grid = rect().adjusted(gridPadding, gridPadding, -gridPadding, -gridPadding);
    const GridLayout layout = gridLayout(qMax(0, grid.width()), int(m_cards.size()));
    m_rowCount = int(layout.rows.size());
    int index = 0;
    for (int row = 0; row < layout.rows.size(); ++row) {
        for (int column = 0; column < layout.rows.at(row); ++column, ++index) {
            // Both edges are rounded from the exact positions, so neighbours share an edge and the
            // row fills the grid. Three cards on 500 pixels get edges at 0, 167, 333 and 500, with
            // widths of 167, 166 and 167.
            const int left = grid.left() + int(std::lround(column * layout.cardWidth));
            const int right = grid.left() + int(std::lround((column + 1) * layout.cardWidth));
            m_cards.at(index)->setGeometry(left, grid.top() + row * cardHeight, right - left, cardHeight);
        }
    }
    const QSize close = m_closeButton->sizeHint();
    m_closeButton->setGeometry(closeButtonOffset, closeButtonOffset, close.width(), close.height());
    m_resizeHandle->move(width() - DropZonesResizeHandleView::handleSize, height() - DropZonesResizeHandleView::handleSize);
    // New cards are stacked above older siblings and would cover the two controls, so these are
    // raised after every placing.
    m_closeButton->raise();
    m_resizeHandle->raise();
}

void DropZonesView::reportMinimumSize()
{
    if (m_minimumSizeSetter)
        m_minimumSizeSetter(minimumSize(m_rowCount));
}

void DropZonesView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCards();
    // Must follow placeCards(), which sets the row count. A narrower grid can need more rows and
    // so a greater minimum height; if the window then grows in height, the columns stay the same
    // and the row count settles.
    reportMinimumSize();
}

void DropZonesView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeCards();
    reportMinimumSize();
}

void DropZonesView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    const bool dark = HV::Environment::value(this, HV::Appearance::systemColorSchemeKey) == HV::Appearance::ColorScheme::dark;
    // The plate stands in for frosted glass: the window colour under a
    // white (light) or black (dark) veil, so that the cards read on any
    // desktop.
    QColor base = palette().color(QPalette::Window);
    base.setAlphaF(0.85f);
    painter.fillPath(plate, base);
    // Drawn over the base, so both the window colour and the veil show in the plate.
    painter.fillPath(plate, dark ? QColor::fromRgbF(0, 0, 0, 0.4f) : QColor::fromRgbF(1, 1, 1, 0.4f));
    painter.strokePath(plate, QPen(QColor::fromRgbF(0, 0, 0, 0.15f), 1));
}

void DropZonesView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // When the window system takes over the move, m_isMoving stays false and the handlers below do
    // nothing to the window. The manual move is the fallback.
    if (QWindow* handle = window()->windowHandle(); handle && handle->startSystemMove())
        return;
    m_isMoving = true;
    m_pressPosition = event->globalPosition().toPoint();
    m_windowPosition = window()->pos();
}

void DropZonesView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_isMoving) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Computed from the positions at the press, not from the last step, so errors do not add up: a
    // pointer 30 pixels right of the press puts the window 30 pixels right of where it began.
    window()->move(m_windowPosition + (event->globalPosition().toPoint() - m_pressPosition));
    event->accept();
}

void DropZonesView::mouseReleaseEvent(QMouseEvent* event)
{
    m_isMoving = false;
    QWidget::mouseReleaseEvent(event);
}
