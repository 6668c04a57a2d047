#pragma once

#include <QTimer>
#include <QWidget>

// An indeterminate, spinning progress indicator without labels, painted in
// the palette's text colour at one of the control sizes. It spins only
// while shown and while animations are on (HV::Animation).
class CircularProgressView final : public QWidget
{
    Q_OBJECT

public:
    enum class ControlSize { mini, small, regular, large, extraLarge };
    Q_ENUM(ControlSize)

    explicit CircularProgressView(ControlSize size = ControlSize::regular, QWidget* parent = nullptr);

    ControlSize controlSize() const { return m_controlSize; }
    // The indicator's side in pixels: 10, 16, 32, 40 or 48.
    static int side(ControlSize size);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    ControlSize m_controlSize;
    QTimer m_timer;
    int m_step = 0;
};

namespace HV {

// The small spinner views show while they work (ProgressView.circular).
CircularProgressView* circularProgressView(CircularProgressView::ControlSize size, QWidget* parent = nullptr);

} // namespace HV
