/*
 * Keeps the frameless drop-zones window: its place and size, its minimum size and its stacking
 * over another window. The grid inside reports the minimum size through a callback and asks to be
 * closed through the environment's dismiss action. The frame is read from the settings once at
 * construction and written back on move and resize events. Stacking may have to wait for the other
 * window to appear, so an event filter finishes what floatOver() began.
 */
#include "Talvo_4/FileIntake/DropZonesPanel.h"

#include "Talvo_4/FileIntake/DropZonesView.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"

#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Geometry/Geometry.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

DropZonesPanel::DropZonesPanel(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("DropZonesPanel"));
    setWindowTitle(Localized(QStringLiteral("Drop Zones"), HVBundle::main()));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);

    // Both callbacks below are kept outside this object's control, so they hold a guarded pointer
    // and do nothing once the panel is gone.
    const QPointer<DropZonesPanel> self(this);
    HV::Environment::set(this, HV::Environment::dismissKey, HV::Environment::DismissAction([self] {
                             if (self)
                                 self->dismiss();
                         }));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new DropZonesView(
        [self](QSize size) {
            if (self)
                self->setMinSize(size);
        },
        this);
    layout->addWidget(m_view);
    // The grid's minimum is the panel's, not what the layout would make of
    // the cards.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    setGeometry(initialFrame());
}

void DropZonesPanel::dismiss()
{
    TalvoSettings::application().setDropZonesWindowVisible(false);
    close();
}

void DropZonesPanel::floatOver(QWidget* window)
{
    QWindow* over = window ? window->window()->windowHandle() : nullptr;
    if (over == nullptr)
        return;
    // The panel's own native window, made now when it has not shown yet.
    winId();
    // Calling winId() forces the native window into being; before that windowHandle() can be null.
    QWindow* own = windowHandle();
    if (own == nullptr || own == over || own->transientParent() == over)
        return;
    // A new parent replaces the earlier one, so a wait for the earlier window is given up too.
    own->setTransientParent(over);
    if (m_awaitedWindow)
        m_awaitedWindow->removeEventFilter(this);
    m_awaitedWindow = nullptr;
    // A panel not on screen yet floats from its first showing.
    if (!isVisible())
        return;
    // The window manager takes the transient parent of a window it maps
    // while the parent is one of its own: the panel is mapped anew once the
    // window is on screen.
    if (over->isExposed()) {
        mapAnew();
        return;
    }
    m_awaitedWindow = over;
    // The wait ends in eventFilter(). If the window is destroyed first, the QPointer turns null
    // and no event matches any more.
    over->installEventFilter(this);
}

bool DropZonesPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Expose events also come when a window gets hidden or covered, hence the check of
    // isExposed(). The filter is taken off before mapping anew, so this happens once per wait.
    if (watched == m_awaitedWindow && event->type() == QEvent::Expose && m_awaitedWindow->isExposed()) {
        m_awaitedWindow->removeEventFilter(this);
        m_awaitedWindow = nullptr;
        mapAnew();
    }
    return QWidget::eventFilter(watched, event);
}

void DropZonesPanel::mapAnew()
{
    // The panel may have been closed during the wait and must not be brought back; its next
    // showing uses the transient parent anyway.
    if (!isVisible())
        return;
    hide();
    show();
}

void DropZonesPanel::setMinSize(QSize size)
{
    m_minSize = size;
    setMinimumSize(size);
}

QString DropZonesPanel::frameString(const QRect& frame)
{
    // QRect(10, 20, 480, 320) becomes "{{10, 20}, {480, 320}}", which frame() reads back
    // unchanged.
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

std::optional<QRect> DropZonesPanel::frame(const QString& text)
{
    // Takes optional spaces, signs and decimal fractions. Negative origins are valid, as a screen
    // can lie left of or above the primary one.
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*\{\s*\{\s*(-?\d+(?:\.\d+)?)\s*,\s*(-?\d+(?:\.\d+)?)\s*\}\s*,\s*\{\s*(-?\d+(?:\.\d+)?)\s*,\s*(-?\d+(?:\.\d+)?)\s*\}\s*\}\s*$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool fine = true;
    double values[4];
    for (int index = 0; index < 4; ++index) {
        bool ok = false;
        values[index] = match.captured(index + 1).toDouble(&ok);
        // The bound keeps the later conversion to int within range.
        fine = fine && ok && std::abs(values[index]) < 1e6;
    }
    if (!fine || values[2] < 1 || values[3] < 1)
        return std::nullopt;
    // Fractions are cut off, not rounded: an x of 10.7 becomes 10.
    return QRect(int(values[0]), int(values[1]), int(values[2]), int(values[3]));
}

QRect DropZonesPanel::initialFrame()
{
    if (const std::optional<QString> stored = TalvoSettings::application().dropZonesWindowFrameString()) {
        // A stored text that cannot be read falls through to the default, just like a missing one.
        if (const std::optional<QRect> read = frame(*stored))
            return *read;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the panel starts at the origin.
    const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), defaultSize);
    // On an available area of 1920 × 1040 at the origin, the default size lands at (720, 360).
    return HV::Geometry::centeringRectInSelf(QRectF(available), QRectF(QPointF(0, 0), QSizeF(defaultSize))).toRect();
}

void DropZonesPanel::storeFrame()
{
    TalvoSettings::application().setDropZonesWindowFrameString(frameString(geometry()));
}

void DropZonesPanel::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    storeFrame();
}

void DropZonesPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    storeFrame();
}
