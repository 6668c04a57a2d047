/*
 * Ties a text to a widget by filtering the widget's events and passing them on as calls to the
 * shared TooltipManager. Entering shows the text at once, leaving asks for a delayed hide, and
 * input hides it directly.
 */
#include "HVCoreUI/Tooltips/View+Tooltips.h"

#include "HVCoreUI/Tooltips/TooltipManager.h"

#include <QEvent>
#include <QWidget>

#include <utility>

TooltipOverlay::TooltipOverlay(QWidget* owner, QString text) : QObject(owner), m_owner(owner)
{
    setText(std::move(text));
    owner->installEventFilter(this);
}

void TooltipOverlay::setText(QString text)
{
    // Compared before the move below overwrites the old text. Setting the same text again leaves a
    // visible tooltip alone.
    const bool changed = text != m_text;
    m_text = std::move(text);
    m_owner->setAccessibleDescription(m_text);
    // The control changed under the pointer: its tooltip names what it does now.
    TooltipManager& manager = TooltipManager::shared();
    if (changed && manager.isShownFor(m_owner)) {
        if (m_text.isEmpty())
            manager.hideFor(m_owner);
        else
            manager.showTooltip(m_text, m_owner);
    }
}

bool TooltipOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_owner) {
        switch (event->type()) {
        case QEvent::Enter:
            m_pointerInside = true;
            if (!m_text.isEmpty())
                TooltipManager::shared().showTooltip(m_text, m_owner);
            break;
        case QEvent::Leave:
            // Only a leave that follows an enter schedules a hide.
            if (m_pointerInside)
                left();
            break;
        // A press or a key acts on the control, which may then do something
        // else than the tooltip said: it goes until the pointer comes again.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            TooltipManager::shared().hideFor(m_owner);
            break;
        case QEvent::EnabledChange:
            // The event comes for enabling as well as disabling, so the new state is checked.
            if (!m_owner->isEnabled())
                TooltipManager::shared().hideFor(m_owner);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TooltipOverlay::left()
{
    m_pointerInside = false;
    TooltipManager& manager = TooltipManager::shared();
    // The frame is read now, at the leave, so a tooltip shown for a widget with another frame
    // before the delay ends is kept.
    manager.scheduleHide(manager.ownerGeometry());
}

namespace HV {

TooltipOverlay* tooltip(QWidget* widget, const QString& text)
{
    // Direct children only, since an overlay found deeper would belong to a widget inside this
    // one.
    if (auto* attached = widget->findChild<TooltipOverlay*>(QString(), Qt::FindDirectChildrenOnly)) {
        attached->setText(text);
        return attached;
    }
    return new TooltipOverlay(widget, text);
}

} // namespace HV
