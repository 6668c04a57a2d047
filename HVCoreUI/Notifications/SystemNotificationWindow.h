#pragma once

#include "HVCoreUI/Notifications/SystemNotificationCenter.h"

#include <QWidget>

class QLabel;
class QScreen;

// The window of one heads-up notice: a dark capsule that takes no focus,
// stays above other windows and lets clicks through, holding the 32-pixel
// icon (or a spinner for the progress indicator) and a column of the bold
// message and the subtitle. Made by SystemNotificationCenter; it releases
// itself when closed.
class SystemNotificationWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit SystemNotificationWindow(SystemNotificationCenter::Notification notification);

    const SystemNotificationCenter::Notification& notification() const { return m_notification; }

    // Sizes the window to its content, places it on the current screen and
    // fades it in. Without a screen it stays hidden; whether it shows.
    bool present();
    // Fades the window out and closes it.
    void dismiss();
    // Sets the message; an absent or empty one hides the column of texts.
    void updateMessage(const std::optional<QString>& message);

    // Moves the window to the middle of the screen's width, its lower edge a
    // quarter of the screen's height above the screen's bottom (the full
    // screen, panels included). Without a screen nothing moves; whether it
    // was placed.
    bool placeOnScreen(const QScreen* screen);

    QLabel* iconView() const { return m_iconView; }
    QWidget* labelColumn() const { return m_labelColumn; }
    QLabel* messageLabel() const { return m_messageLabel; }
    QLabel* subtitleLabel() const { return m_subtitleLabel; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SystemNotificationCenter::Notification m_notification;
    QLabel* m_iconView = nullptr;
    QWidget* m_labelColumn = nullptr;
    QLabel* m_messageLabel = nullptr;
    QLabel* m_subtitleLabel = nullptr;
};
