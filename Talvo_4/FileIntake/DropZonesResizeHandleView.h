#pragma once

#include <QPoint>
#include <QSize>
#include <QWidget>

// The corner handle of the drop-zones panel: a quarter of a white ring in
// the bottom-right corner, brighter and a little larger while the pointer
// is over it. Dragging it resizes the panel with its top-left corner where
// it is, never below the panel's minimum size and without a maximum. Main
// thread.
class DropZonesResizeHandleView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int handleSize = 22;

    explicit DropZonesResizeHandleView(QWidget* parent = nullptr);

    bool isInside() const { return m_isInside; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_isInside = false;
    bool m_isResizing = false;
    QSize m_originalSize;
    QPoint m_lastPosition;
    QSize m_translation;
};
