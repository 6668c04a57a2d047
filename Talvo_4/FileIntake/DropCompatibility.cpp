/*
 * Decides which drags count as file drags, which drop action answers them and which URLs come out
 * of a drop. URLDropTarget puts these steps behind an event filter on a widget: enter and move
 * events are checked and answered, and a drop is checked, accepted, read into URLs and handed to
 * the body callback, in that order. The targeted flag links the events of one drag.
 */
#include "Talvo_4/FileIntake/DropCompatibility.h"

#include "Talvo_4/FileIntake/ItemsProviderProcessor.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace HV {

bool carriesFileURLs(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.cbegin(), urls.cend(), [](const QUrl& url) { return url.isLocalFile(); });
}

QList<QUrl> droppedFileURLs(const QMimeData& data)
{
    QList<QUrl> files;
    for (const QUrl& url : ItemsProviderProcessor(data).process()) {
        if (url.isLocalFile())
            files.append(convertedViaBookmark(url));
    }
    return files;
}

bool acceptAsCopy(QDropEvent* event)
{
    // A source that offers move and link is answered with link; one that offers move alone gets
    // IgnoreAction and false.
    const Qt::DropActions offered = event->possibleActions();
    if (offered.testFlag(Qt::CopyAction)) {
        event->setDropAction(Qt::CopyAction);
    } else if (offered.testFlag(Qt::LinkAction)) {
        event->setDropAction(Qt::LinkAction);
    } else {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return false;
    }
    event->accept();
    return true;
}

QUrl convertedViaBookmark(const QUrl& url)
{
    return url;
}

URLDropTarget::URLDropTarget(QWidget* widget, Targeted isTargeted, Condition condition, Body body)
    : QObject(widget), m_isTargeted(std::move(isTargeted)), m_condition(std::move(condition)), m_body(std::move(body))
{
    // The drag events reach the filter only while the widget accepts drops. The widget must not be
    // null; as its child, the filter is deleted with it.
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
}

bool URLDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!carriesFileURLs(drag->mimeData())) {
            drag->ignore();
            return true;
        }
        if (acceptAsCopy(drag))
            setTargeted(true);
        return true;
    }
    case QEvent::DragLeave:
        setTargeted(false);
        event->accept();
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // Qt sends no DragLeave after a Drop, so the targeted state has to end here, even when the
        // drop is refused below.
        setTargeted(false);
        if (!carriesFileURLs(drop->mimeData()) || (m_condition && !m_condition())) {
            drop->ignore();
            return true;
        }
        if (!acceptAsCopy(drop))
            return true;
        const QList<QUrl> urls = droppedFileURLs(*drop->mimeData());
        if (m_body)
            m_body(urls);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

void URLDropTarget::setTargeted(bool targeted)
{
    // DragMove arrives many times during one drag; the callback runs only when the value changes.
    if (m_targeted == targeted)
        return;
    m_targeted = targeted;
    if (m_isTargeted)
        m_isTargeted(targeted);
}

URLDropTarget* onDropOfURLs(QWidget* widget, URLDropTarget::Targeted isTargeted, URLDropTarget::Condition condition,
                            URLDropTarget::Body body)
{
    return new URLDropTarget(widget, std::move(isTargeted), std::move(condition), std::move(body));
}

} // namespace HV
