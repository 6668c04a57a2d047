#pragma once

#include <QHash>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QUuid>
#include <QWidget>

#include <functional>

class DropZoneCardView;
class QToolButton;

// The content of the drop-zones panel: the cards of the registry's zones
// in rows that reflow with the width, on a rounded translucent plate, with
// a close button at the top left (it runs the dismiss action handed down,
// HV::Environment::dismiss) and a resize handle at the bottom right. A drag
// on the plate or a card moves the panel: through the window system where it
// offers that (QWindow::startSystemMove), else by following the pointer.
// Each change of size tells the panel the minimum size the rows need. Main
// thread.
class DropZonesView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int columnWidth = 190;
    static constexpr int cardHeight = 96;
    static constexpr int gridPadding = 22;
    static constexpr int cornerRadius = 22;
    static constexpr int closeButtonOffset = 10;

    // Where the cards of `zoneCount` zones stand in a grid `width` wide.
    struct GridLayout final
    {
        int columns = 1;
        // The number of cards of each row, top to bottom.
        QList<int> rows;
        // Every card's width: the width shared by the first row's cards.
        qreal cardWidth = 0;
        bool operator==(const GridLayout&) const = default;
    };
    // Width 0 (the first layout) and any width below a column give one
    // column.
    static GridLayout gridLayout(qreal width, int zoneCount);
    // 234 wide; 96 per row (at least one) and twice the padding high.
    static QSize minimumSize(int rowCount);

    using MinimumSizeSetter = std::function<void(QSize)>;
    explicit DropZonesView(MinimumSizeSetter minimumSizeSetter, QWidget* parent = nullptr);

    // The cards, in the registry's order.
    QList<DropZoneCardView*> cards() const;
    QToolButton* closeButton() const { return m_closeButton; }
    QWidget* resizeHandle() const { return m_resizeHandle; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void rebuildCards();
    void placeCards();
    void reportMinimumSize();

    MinimumSizeSetter m_minimumSizeSetter;
    QList<DropZoneCardView*> m_cards;
    QToolButton* m_closeButton = nullptr;
    QWidget* m_resizeHandle = nullptr;
    int m_rowCount = 0;
    // Following the pointer: where it was pressed and where the window was.
    bool m_isMoving = false;
    QPoint m_pressPosition;
    QPoint m_windowPosition;
};
