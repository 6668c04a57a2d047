#pragma once

#include <QPointF>
#include <QSlider>

// A horizontal slider over a range of real numbers, without steps: a press
// or a drag picks the real number under the pointer. Its integer positions
// (QSlider's value) stand for the range evenly, first position the lower
// bound, last the upper; keys and setValue() move between them. Each choice
// of the user, by pointer, keys or setValue(), is reported once by edited();
// showValue() reports nothing.
class ContinuousSlider final : public QSlider
{
    Q_OBJECT

public:
    explicit ContinuousSlider(QWidget* parent = nullptr);

    // The real range and its integer positions (at least two).
    void setBounds(double lowerBound, double upperBound, int firstPosition, int lastPosition);
    double lowerBound() const { return m_lowerBound; }
    double upperBound() const { return m_upperBound; }

    // Puts the handle at the value (at the nearer end outside the range).
    void showValue(double value);
    // The real number a position stands for, and the reverse.
    double valueOfPosition(int position) const;
    int positionOfValue(double value) const;

    // The real number under a point of the widget (the range's bounds
    // beyond the groove's ends), and the point of the groove's centre line
    // that stands for a number.
    double valueAt(const QPointF& point) const;
    QPointF pointOf(double value) const;

Q_SIGNALS:
    void edited(double value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The handle's centre travels from `start` to `start + span`.
    void travel(double& start, double& span) const;

    double m_lowerBound = 0;
    double m_upperBound = 1;
    bool m_showing = false;
    bool m_dragging = false;
};
