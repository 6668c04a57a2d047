/*
 * Lays out one notice or the progress indicator in a frameless window and paints the capsule
 * behind it. The constructor fills the labels from the variant, present() sizes, places and fades
 * the window in, and dismiss() fades it out and closes it, which also deletes it. A message that
 * changes while the window is visible makes it size and place itself again.
 */
#include "HVCoreUI/Notifications/SystemNotificationWindow.h"

#include "HVCoreUI/Controls/CircularProgressView.h"
#include "HVCoreUI/Environment/Animation.h"
#include "HVCoreUI/Layout/VisualEffectView.h"
#include "HVCoreUI/Windows/Screen+Current.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScreen>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int iconSide = 32;

// Light text on the dark capsule, whatever the application's palette.
QPalette capsulePalette(QPalette palette)
{
    // A window that takes no focus normally draws with the Inactive colours, so setting the Active
    // group alone would leave the text in the application's colours.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, QColor(30, 30, 30));
        palette.setColor(group, QPalette::WindowText, Qt::white);
        palette.setColor(group, QPalette::Text, Qt::white);
    }
    return palette;
}

} // namespace

SystemNotificationWindow::SystemNotificationWindow(SystemNotificationCenter::Notification notification)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                           | Qt::WindowTransparentForInput),
      m_notification(std::move(notification))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    // close() deletes the window, so whoever keeps a pointer to it needs one that notices, such as
    // a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(SystemNotificationCenter::identifier(m_notification));
    setPalette(capsulePalette(palette()));

    // The window keeps the size its content asks for, also when the
    // progress message changes.
    auto* row = new QHBoxLayout(this);
    row->setSizeConstraint(QLayout::SetFixedSize);
    row->setContentsMargins(16, 8, 16, 8);
    row->setAlignment(Qt::AlignVCenter);
    m_iconView = new QLabel;
    m_iconView->setFixedSize(iconSide, iconSide);
    m_iconView->setAlignment(Qt::AlignCenter);
    row->addWidget(m_iconView, 0, Qt::AlignVCenter);

    m_labelColumn = new QWidget;
    auto* column = new QVBoxLayout(m_labelColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_messageLabel = new QLabel;
    // Plain text keeps markup in a message, such as <b>, from being interpreted.
    m_messageLabel->setTextFormat(Qt::PlainText);
    QFont bold = font();
    bold.setPointSizeF(16);
    bold.setBold(true);
    m_messageLabel->setFont(bold);
    m_subtitleLabel = new QLabel;
    m_subtitleLabel->setTextFormat(Qt::PlainText);
    column->addWidget(m_messageLabel);
    column->addWidget(m_subtitleLabel);
    // The column has to be in the window before anything calls setVisible(true) on it or its
    // labels: a widget without a parent would open as a window of its own.
    row->addWidget(m_labelColumn, 1, Qt::AlignVCenter);

    if (const auto* notice = std::get_if<SystemNotification>(&m_notification)) {
        m_messageLabel->setText(notice->message);
        // The size is in logical pixels: at a device pixel ratio of 2 the pixmap may hold 64 × 64
        // pixels and still covers 32 × 32.
        m_iconView->setPixmap(notice->icon.pixmap(QSize(iconSide, iconSide), devicePixelRatioF()));
        const QString subtitle = notice->subtitle.value_or(QString());
        m_subtitleLabel->setText(subtitle);
        m_subtitleLabel->setVisible(!subtitle.isEmpty());
    } else {
        const auto& progress = std::get<SystemNotificationCenter::Progress>(m_notification);
        m_subtitleLabel->clear();
        m_subtitleLabel->hide();
        // The window is not visible yet, so this sets the text and the column's visibility only;
        // present() does the sizing and placing.
        updateMessage(progress.message);
        auto* spinner = new CircularProgressView(CircularProgressView::ControlSize::regular);
        // The spinner sits inside the icon label, so it takes the same fixed square as an icon
        // would.
        auto* pinned = new QHBoxLayout(m_iconView);
        pinned->setContentsMargins(0, 0, 0, 0);
        pinned->addWidget(spinner);
    }
}

bool SystemNotificationWindow::present()
{
    // The size comes first because placeOnScreen() works from width() and height(). The opacity is
    // zero before show() so that the window does not flash up before the fade.
    adjustSize();
    if (!placeOnScreen(HV::currentScreen()))
        return false;
    setWindowOpacity(0.0);
    show();
    QPropertyAnimation* fade = HV::Animation::makeDefault(this, "windowOpacity", 1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    return true;
}

void SystemNotificationWindow::dismiss()
{
    // A window that present() could not place was never shown: there is nothing to fade, but it
    // still has to close to be deleted.
    if (!isVisible()) {
        close();
        return;
    }
    QPropertyAnimation* fade = HV::Animation::makeDefault(this, "windowOpacity", 0.0);
    connect(fade, &QPropertyAnimation::finished, this, &QWidget::close);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void SystemNotificationWindow::updateMessage(const std::optional<QString>& message)
{
    const QString text = message.value_or(QString());
    m_messageLabel->setText(text);
    m_labelColumn->setVisible(!text.isEmpty());
    if (isVisible()) {
        adjustSize();
        // A new text changes the width, so the window is centred again, on the screen it is
        // already on rather than the current one.
        placeOnScreen(screen());
    }
}

bool SystemNotificationWindow::placeOnScreen(const QScreen* screen)
{
    if (screen == nullptr)
        return false;
    const QRect frame = screen->geometry();
    // On a 1920 × 1080 screen at the origin, a 300 × 48 window gets x = 960 - 150 = 810 and bottom
    // = 1080 - 270 = 810, so its top is at 762. Adding the frame's own x and y keeps this right on
    // a second screen.
    const int x = frame.x() + frame.width() / 2 - width() / 2;
    const int bottom = frame.y() + frame.height() - frame.height() / 4;
    move(x, bottom - height());
    return true;
}

void SystemNotificationWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF capsule = rect();
    // Half the height makes the ends full half circles: a 48-pixel-high window gets a radius of
    // 24.
    const qreal radius = capsule.height() / 2;
    QPainterPath shape;
    shape.addRoundedRect(capsule, radius, radius);
    HV::paintMaterial(painter, shape, HV::Material::hudWindow, HV::BlendingMode::behindWindow,
                      HV::MaterialState::active, palette());
}
