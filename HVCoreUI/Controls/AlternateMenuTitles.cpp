/*
 * Swaps menu titles through event filters that watch a menu and consume none of its events. Both
 * titles live as dynamic properties on the action itself, so the title filter holds no state and
 * finds the actions afresh at each change. A second, independent filter writes the Alt state to
 * the caller's bool.
 */
#include "HVCoreUI/Controls/AlternateMenuTitles.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

namespace HV {

namespace {

const char* const alternateTitleProperty = "hvAlternateTitle";
const char* const ownTitleProperty = "hvOwnTitle";

void showTitles(QMenu* menu, bool alternate)
{
    for (QAction* action : menu->actions()) {
        const QVariant alternateTitle = action->property(alternateTitleProperty);
        if (!alternateTitle.isValid())
            continue;
        // Saved only the first time: on later calls text() may already be the alternate title,
        // which would then be taken for the action's own.
        if (!action->property(ownTitleProperty).isValid())
            action->setProperty(ownTitleProperty, action->text());
        action->setText(alternate ? alternateTitle.toString() : action->property(ownTitleProperty).toString());
    }
}

class AlternateTitleFilter final : public QObject
{
public:
    explicit AlternateTitleFilter(QMenu* menu) : QObject(menu) { menu->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (menu == nullptr)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            // Alt may have gone down before the menu opened, with the key event delivered
            // elsewhere, so the keyboard's present state is asked for.
            showTitles(menu, QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
            break;
        case QEvent::Hide:
            // A closed menu goes back to the own titles, so code that reads an action's text
            // between openings does not meet the alternate one.
            showTitles(menu, false);
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt)
                showTitles(menu, event->type() == QEvent::KeyPress);
            break;
        default:
            break;
        }
        return false;
    }
};

class AlternateKeyTracker final : public QObject
{
public:
    AlternateKeyTracker(QMenu* menu, bool* held) : QObject(menu), m_held(held) { menu->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            *m_held = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
        else if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
                 && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt)
            *m_held = event->type() == QEvent::KeyPress;
        return false;
    }

private:
    bool* m_held;
};

} // namespace

void trackAlternateKey(QMenu* menu, bool* held)
{
    // The menu is the filter's parent and deletes it, so no pointer is kept. Each call adds
    // another filter.
    new AlternateKeyTracker(menu, held);
}

void setAlternateTitle(QAction* action, const QString& alternateTitle)
{
    action->setProperty(alternateTitleProperty, alternateTitle);
}

void followAlternateTitles(QMenu* menu)
{
    new AlternateTitleFilter(menu);
}

} // namespace HV
