#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QWidget>

#include <optional>

// The fill that grows from left to right behind a file row's capsule bar
// while its file converts. It has the capsule's shape: a half circle on the
// left, a straight right end while the fill is in the middle, and a second
// half circle once it reaches the bar's rounded right end. It takes no
// clicks and has no animation of its own.
class FileViewConversionProgressView final : public QWidget
{
    Q_OBJECT

public:
    // The pieces of the fill in a bar of width W and height H, from the left
    // edge: the left half circle over 0…H/2, the rectangle from H/2 on, and
    // the right half circle near the end. The progress is clamped to 0…1, so
    // the fill never leaves the bar; the smallest fill is H wide.
    struct Geometry final
    {
        double filled = 0;
        QRectF leftEnd;
        QRectF middle;
        std::optional<QRectF> rightEnd;
    };
    static Geometry geometry(double progress, double width, double height);
    // The outline of a half circle of radius h/2 (h the rectangle's
    // height): clockwise the left half of a disc whose straight side is at
    // x = h/2, else the right half of one whose straight side is at x = 0.
    // Both lie in the leftmost h/2 of the rectangle.
    static QPainterPath halfCircle(const QRectF& rect, bool clockwise);
    // The whole fill as one outline.
    static QPainterPath path(double progress, double width, double height);

    explicit FileViewConversionProgressView(QWidget* parent = nullptr);

    double progress() const { return m_progress; }
    void setProgress(double progress);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_progress = 0;
};
