#include "HVCoreUI/Controls/PopUpKeyGuard.h"

#include <QApplication>
#include <QKeyEvent>

PopUpKeyGuard* PopUpKeyGuard::install(QWidget* owner)
{
    if (auto* guard = owner->findChild<PopUpKeyGuard*>(QString(), Qt::FindDirectChildrenOnly))
        return guard;
    return new PopUpKeyGuard(owner);
}

PopUpKeyGuard::PopUpKeyGuard(QWidget* owner) : QObject(owner), m_owner(owner)
{
    qApp->installEventFilter(this);
}

bool PopUpKeyGuard::popUpIsOpen(const QWidget* widget)
{
    const QWidget* popUp = QApplication::activePopupWidget();
    if (!popUp || !widget)
        return false;
    const QWidget* window = widget->window();
    // A pop-up is a window of its own whose parent is the control that
    // opened it; a pop-up opened from a pop-up leads there too.
    for (const QWidget* owner = popUp->parentWidget(); owner; owner = owner->parentWidget()) {
        if (owner->window() == window)
            return true;
    }
    return false;
}

bool PopUpKeyGuard::eventFilter(QObject* watched, QEvent* event)
{
    // Before a shortcut may take a key, the focus (the pop-up's list) is
    // asked whether it wants the key itself: the guard says yes, and the
    // press goes to the pop-up alone.
    if (event->type() == QEvent::ShortcutOverride && QApplication::activePopupWidget()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) && popUpIsOpen(m_owner)) {
            event->accept();
            return false;
        }
    }
    return QObject::eventFilter(watched, event);
}
