/*
 * Keeps one frame widget on whichever control has the keyboard focus. The ring listens to the
 * application's focusChanged signal; each change takes its event filter off the old target,
 * reparents the frame into the new one and places it there. While a control is the target, the
 * filter sees its resizes, shows and new children and queues another placing. Both the target and
 * the frame are held by QPointer, because either can be destroyed along with the control.
 */
#include "HVCoreUI/Controls/FocusRing.h"

#include "HVCoreUI/Environment/Appearance.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace {

// The frame itself: a child of the focused control, over its content.
class FocusFrame final : public QWidget
{
public:
    explicit FocusFrame(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("HVFocusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal half = FocusRing::lineWidth / 2.0;
        // A pen is centred on its path, so the path is inset by half the line width to keep the
        // whole stroke inside the widget. A 100 × 20 control gives a 98 × 18 edge with radius 4;
        // an 8 × 8 one gives 6 × 6 and radius 3.
        const QRectF edge = QRectF(rect()).adjusted(half, half, -half, -half);
        const qreal radius = std::min(4.0, std::min(edge.width(), edge.height()) / 2);
        painter.setPen(QPen(HV::Appearance::accentColor(palette()), FocusRing::lineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(edge, radius, radius);
    }
};

FocusRing*& sharedRing()
{
    static FocusRing* ring = nullptr;
    return ring;
}

bool wantsRing(const QWidget* widget)
{
    return widget && !widget->isWindow() && widget->focusPolicy() != Qt::NoFocus
           && !widget->property(FocusRing::noFocusRingProperty).toBool();
}

} // namespace

FocusRing::FocusRing() : QObject(qApp)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });
}

void FocusRing::install()
{
    if (sharedRing() || !qApp)
        return;
    sharedRing() = new FocusRing();
    // A control that already has the focus sends no focusChanged, so it is taken up here.
    sharedRing()->focusChanged(QApplication::focusWidget());
}

void FocusRing::uninstall()
{
    FocusRing* ring = std::exchange(sharedRing(), nullptr);
    if (!ring)
        return;
    if (ring->m_target)
        ring->m_target->removeEventFilter(ring);
    // The frame is a child of the control, not of the ring, so deleting the ring alone would leave
    // it on screen.
    delete ring->m_frame;
    delete ring;
}

QWidget* FocusRing::shownFrame()
{
    FocusRing* ring = sharedRing();
    return ring && ring->m_frame && ring->m_frame->isVisible() ? ring->m_frame.data() : nullptr;
}

void FocusRing::focusChanged(QWidget* now)
{
    if (m_target)
        m_target->removeEventFilter(this);
    m_target = wantsRing(now) ? now : nullptr;
    if (!m_target) {
        if (m_frame)
            m_frame->hide();
        return;
    }
    // The frame is gone if the control that last held it was destroyed; then a new one is made.
    if (!m_frame)
        m_frame = new FocusFrame(m_target);
    else
        m_frame->setParent(m_target);
    // Installed after the frame is parented, so the frame's own ChildAdded does not queue a
    // placing.
    m_target->installEventFilter(this);
    place();
}

void FocusRing::place()
{
    if (!m_target || !m_frame)
        return;
    m_frame->setGeometry(m_target->rect());
    // setParent() hides a widget, so a moved frame has to be shown again.
    m_frame->show();
    m_frame->raise();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_target) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::ChildAdded:
        case QEvent::Show:
            // A child added later would lie over the frame.
            QMetaObject::invokeMethod(this, &FocusRing::place, Qt::QueuedConnection);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
