#pragma once

#include "Talvo_4/FileTools/CropCorner.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <optional>

class CropEditorState;

// The crop canvas: the picture fitted into the space left by a 48-point
// margin (never above one point per pixel) and over it the crop rectangle
// of the editor's state with the outside dimmed, pixel rulers above and to
// the left, the zoom factor, the thirds grid, the dashed border, the eight
// handles and, while a ratio holds, the "Aspect Ratio Locked" badge.
// Dragging inside the rectangle moves it, a handle resizes it (CropCorner);
// each change goes straight into the state. A picture with a zero side
// shows the warning symbol and takes no drags. Main thread.
class CropImageView final : public QWidget
{
    Q_OBJECT

public:
    using Corner = CropCorner;

    static constexpr int margin = 48;

    CropImageView(CropEditorState* state, QImage image, QWidget* parent = nullptr);

    const QImage& image() const { return m_image; }
    // Points per picture pixel, as last laid out.
    double scale() const { return m_scale; }
    // "50%": the scale in percent, truncated.
    QString zoomText() const;
    // Where the picture is drawn, in the widget's coordinates.
    QRectF pictureRect() const { return m_pictureRect; }
    // The centre of a handle, in the widget's coordinates.
    QPointF handleCenter(Corner corner) const;
    // The hovered handle, if any.
    std::optional<Corner> hoveredHandle() const { return m_hovered; }

    // The ruler step in pixels for `pixels` shown over `points`: the
    // smallest multiple of 50 whose ticks stand at least 30 points apart, or
    // the first one beyond the length.
    static qint64 tickDistance(qint64 pixels, double points);
    // The dimming bands around `crop` (points, in a picture shown at `size`):
    // top and bottom across the width, left and right between them; a band
    // with no room is left out.
    static QList<QRectF> maskBands(const QRectF& crop, const QSizeF& size);

    QSize sizeHint() const override { return {960, 600}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hasPicture() const;
    void layoutPicture();
    QRectF cropInPoints() const;
    QRectF handleRect(Corner corner) const;
    std::optional<Corner> handleAt(const QPointF& position) const;
    void paintRulers(QPainter& painter) const;
    void paintRectangle(QPainter& painter) const;

    QPointer<CropEditorState> m_state;
    QImage m_image;
    QSize m_pixelSize;
    double m_scale = 1.0;
    QRectF m_pictureRect;
    std::optional<Corner> m_hovered;
    // The drag under way: its handle (none: a move), where it began and the
    // rectangle then.
    struct Drag final
    {
        std::optional<Corner> handle;
        QPointF start;
        QRectF origin;
    };
    std::optional<Drag> m_drag;
};
