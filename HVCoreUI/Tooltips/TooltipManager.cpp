/*
 * Shows one shared tooltip panel above whichever widget asked last, and watches that widget and
 * its window through event filters to hide it. Showing sizes and places the panel, records the
 * widget's frame, then moves the filters over. The recorded frame also serves as a token: a
 * delayed hide acts only if the frame is still the one it was scheduled with.
 */
#include "HVCoreUI/Tooltips/TooltipManager.h"

#include "HVCoreUI/Environment/Animation.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace {

constexpr Qt::WindowFlags panelFlags = Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput
                                       | Qt::WindowDoesNotAcceptFocus;

// The tooltip's window: the text on the palette's tooltip colours, framed.
class TooltipPanel final : public QWidget
{
public:
    explicit TooltipPanel(QWidget* parentWindow) : QWidget(parentWindow, panelFlags)
    {
        setObjectName(QStringLiteral("HVTooltip"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(8, 4, 8, 4);
        // Made without a parent; adding it to the layout below gives it to the panel.
        label = new QLabel;
        label->setTextFormat(Qt::PlainText);
        label->setForegroundRole(QPalette::ToolTipText);
        QFont small = label->font();
        // A font's point size must stay above zero, so the reduction stops at 1.
        small.setPointSizeF(std::max(1.0, small.pointSizeF() - 1));
        label->setFont(small);
        layout->addWidget(label);
    }

    QLabel* label = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::ToolTipBase));
        painter.setPen(palette().color(QPalette::Mid));
        // A one-pixel outline is drawn one pixel past the rectangle's right and bottom, so the
        // rectangle is shrunk to keep those edges inside the panel.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// Measured within the window, so moving the window leaves the frame unchanged.
QRect ownerFrameInWindow(const QWidget* owner)
{
    return QRect(owner->mapTo(owner->window(), QPoint(0, 0)), owner->size());
}

} // namespace

TooltipManager& TooltipManager::shared()
{
    // On the heap because the application object is its parent and deletes it; a static object
    // would be destroyed a second time.
    static TooltipManager* manager = new TooltipManager;
    return *manager;
}

TooltipManager::TooltipManager() : QObject(QCoreApplication::instance())
{
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &TooltipManager::applicationStateChanged);
}

QWidget* TooltipManager::panel() const
{
    return m_panel;
}

QString TooltipManager::text() const
{
    return m_titleLabel ? m_titleLabel->text() : QString();
}

void TooltipManager::ensurePanel(QWidget* parentWindow)
{
    // The panel is a child of a window and is deleted with it. The guarded pointer is then null,
    // and a new panel starts out as not shown.
    if (!m_panel) {
        auto* panel = new TooltipPanel(parentWindow);
        m_panel = panel;
        m_titleLabel = panel->label;
        m_isShown = false;
    } else if (m_panel->parentWidget() != parentWindow) {
        // Changing the parent resets the window flags unless they are passed again, and it hides
        // the panel, so this is done only while no tooltip shows.
        m_panel->setParent(parentWindow, panelFlags);
    }
}

void TooltipManager::showTooltip(const QString& text, QWidget* owner)
{
    if (owner == nullptr || !owner->isVisible())
        return;
    QWidget* window = owner->window();
    if (!isShown())
        ensurePanel(window);
    m_titleLabel->setText(text);
    // The new text's size must be known before the origin is worked out from it.
    m_panel->adjustSize();

    const QRectF frame(owner->mapToGlobal(QPoint(0, 0)), owner->size());
    const QSizeF size = m_panel->size();
    // For a widget at (100, 200), 50 wide, and a panel of 80 by 24, x is 125 - 40 = 85 and y is
    // 200 - 4 - 24 = 172.
    const QPointF origin(frame.center().x() - size.width() * 0.5, frame.top() - gap - size.height());
    const QPoint placed(int(std::floor(origin.x())), int(std::floor(origin.y())));

    // An unfinished glide would go on writing the position against the new one.
    if (m_move)
        m_move->stop();
    if (isShown()) {
        QPropertyAnimation* move = HV::Animation::makeDefault(m_panel, "pos", placed);
        m_move = move;
        move->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        m_panel->move(placed);
        m_panel->show();
        m_panel->raise();
    }
    m_isShown = true;
    m_ownerGeometry = ownerFrameInWindow(owner);
    follow(owner);
}

void TooltipManager::follow(QWidget* owner)
{
    // Filters are moved only on a change, and the old widget's is removed first, so events of a
    // former owner no longer reach this object.
    if (m_owner != owner) {
        if (m_owner)
            m_owner->removeEventFilter(this);
        m_owner = owner;
        owner->installEventFilter(this);
    }
    QWidget* window = owner->window();
    if (m_ownerWindow != window) {
        if (m_ownerWindow)
            m_ownerWindow->removeEventFilter(this);
        m_ownerWindow = window;
        window->installEventFilter(this);
    }
}

bool TooltipManager::eventFilter(QObject* watched, QEvent* event)
{
    if (isShown() && (watched == m_owner || watched == m_ownerWindow)) {
        switch (event->type()) {
        // What was under the pointer is elsewhere, gone or covered.
        case QEvent::Move:
        case QEvent::Hide:
        case QEvent::WindowBlocked:
        case QEvent::WindowDeactivate:
            hide();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TooltipManager::hideFor(const QWidget* owner)
{
    if (isShownFor(owner))
        hide();
}

void TooltipManager::scheduleHide(const std::optional<QRect>& ownerGeometry)
{
    // Timers are not cancelled; each checks its own copy of the frame when it fires. If the
    // pointer enters a widget with another frame within the 200 milliseconds, the old timer does
    // nothing.
    QTimer::singleShot(hideDelayMilliseconds, this, [this, ownerGeometry] {
        if (m_ownerGeometry != ownerGeometry)
            return; // another widget's tooltip showed meanwhile and stays
        hide();
    });
}

void TooltipManager::hide()
{
    if (m_move)
        m_move->stop();
    if (m_panel)
        m_panel->hide();
    m_isShown = false;
}

void TooltipManager::applicationStateChanged(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationActive && isShown())
        scheduleHide(m_ownerGeometry);
}
