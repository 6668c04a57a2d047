#pragma once

#include <QGraphicsEffect>

class QWidget;

// A horizontal shake that draws attention to a widget. At progress p the
// drawing moves −6 × sin(2π p) points across (none at 0); the widget keeps
// its place in the layout, only its drawing moves.
class WobbleEffect final : public QGraphicsEffect
{
    Q_OBJECT
    Q_PROPERTY(qreal animationProgress READ animationProgress WRITE setAnimationProgress)

public:
    explicit WobbleEffect(qreal amount = 0, QObject* parent = nullptr);

    qreal animationProgress() const { return m_animationProgress; }
    void setAnimationProgress(qreal progress);
    // The horizontal offset at a progress.
    static qreal offset(qreal progress);

    QRectF boundingRectFor(const QRectF& sourceRect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    qreal m_animationProgress;
};

namespace HV {

// Shakes the widget whenever the flag changes: the progress runs to 2 when
// it turns true and to 0 when it turns false, in three passes of the
// default animation at three times its speed, back and forth, so the widget
// comes to rest where it started. A flag that does not change does not
// shake. With animations off the progress is set at once.
void wobble(QWidget* widget, bool flag);

} // namespace HV
