#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// A key that an open pop-up takes goes no further. While a pop-up (a
// drop-down's list, a menu) of the owner's window is open, Return, Enter
// and Escape are the pop-up's: a drop-down's list chooses its row with
// Return and closes with Escape, and no shortcut or default button of the
// window acts on the same press. Outside a pop-up the keys act as before.
//
// The guard lives as long as its owner (it is the owner's child) and
// watches the application's key events for it. The standard buttons that
// take these keys (Done, OK, Cancel) guard their windows themselves; a view
// whose own button or shortcut takes Return guards itself. Main thread.
class PopUpKeyGuard final : public QObject
{
    Q_OBJECT

public:
    // Guards the window of the owner, as it is when a key is pressed (once
    // per owner).
    static PopUpKeyGuard* install(QWidget* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PopUpKeyGuard(QWidget* owner);
    // Whether an open pop-up belongs to the window of the widget.
    static bool popUpIsOpen(const QWidget* widget);

    QPointer<QWidget> m_owner;
};
