#pragma once

#include "HVCoreUI/Bindings/Binding.h"

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// A horizontal track with two thumbs that edits a closed range inside a fixed
// full range: the left thumb sets the lower end, the right one the upper
// end, and the stretch between them is drawn in the accent colour. The
// selection lives with the owner and is read on every drawing (refresh()
// after the owner changes it); a drag writes it at once, on every step. A
// drag starts once the pointer has moved 10 points from where it went down;
// it never lets the ends meet or cross, and clamps to the full range. The
// formatter's texts of the full range's ends stand beside the track, and
// that of a held thumb's value above it. A full range of no length disables
// the slider. The full range and the formatter are those given when it is
// made. Main thread.
class RangeSlider final : public QWidget
{
    Q_OBJECT

public:
    struct Range final
    {
        double lowerBound = 0;
        double upperBound = 0;
        bool operator==(const Range&) const = default;
    };
    using Formatter = std::function<std::optional<QString>(double value)>;

    // The mapping between values and places on a track of `geometrySize`.
    struct ViewModel final
    {
        Range range;
        QSizeF geometrySize;

        double rangeLength() const { return range.upperBound - range.lowerBound; }
        // The centre of a thumb of the value (not clamped); (0, 0) while the
        // full range has no length.
        QPointF position(double value) const;
        QPointF rightThumbLocation(const Range& selection) const { return position(selection.upperBound); }
        // The value under the x of the point, clamped to the track; 0 while
        // the track or the full range has no length.
        double newThumbLocation(const QPointF& point) const;
    };

    enum class ThumbPosition { left, right };

    static constexpr int rowHeight = 30;
    static constexpr int spacing = 16;
    static constexpr int dragDistance = 10;
    // Room above the row for a held thumb's value.
    static constexpr int valueLabelRoom = 18;

    RangeSlider(Range fullRange, HV::Binding<Range> selection, Formatter valueFormatter, QWidget* parent = nullptr);
    ~RangeSlider() override;

    const ViewModel& model() const { return m_model; }
    // The track area in the slider's coordinates.
    QRect trackArea() const;
    // Where a thumb's centre stands, in the slider's coordinates.
    QPointF thumbCentre(ThumbPosition position) const;
    bool isHeld(ThumbPosition position) const;

    // Draws the owner's selection again.
    void refresh() { update(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRectF thumbRect(ThumbPosition position) const;
    QString endText(double value) const;
    void drag(const QPointF& point);

    ViewModel m_model;
    HV::Binding<Range> m_selection;
    Formatter m_valueFormatter;
    bool m_leftHeld = false;
    bool m_rightHeld = false;
    std::optional<ThumbPosition> m_pressed;
    QPointF m_pressPoint;
    bool m_dragging = false;
};
