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
    m_text = std::move(text);
    m_owner->setAccessibleDescription(m_text);
}

bool TooltipOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_owner) {
        switch (event->type()) {
        case QEvent::Enter:
            m_pointerInside = true;
            TooltipManager::shared().showTooltip(m_text, m_owner);
            break;
        case QEvent::Leave:
            if (m_pointerInside)
                left();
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
    manager.scheduleHide(manager.ownerGeometry());
}

namespace HV {

TooltipOverlay* tooltip(QWidget* widget, const QString& text)
{
    if (auto* attached = widget->findChild<TooltipOverlay*>(QString(), Qt::FindDirectChildrenOnly)) {
        attached->setText(text);
        return attached;
    }
    return new TooltipOverlay(widget, text);
}

} // namespace HV
