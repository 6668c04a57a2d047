#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>

class QDropEvent;
class QMimeData;
class QWidget;

namespace HV {

// Whether the data of a drag carries at least one local file: only such
// drags light a file drop target (web links and internal row drags do not).
bool carriesFileURLs(const QMimeData* data);

// The local files of one drop, in drop order, read by the intake's
// ItemsProviderProcessor; entries that are no local file are left out.
QList<QUrl> droppedFileURLs(const QMimeData& data);

// Answers a drag or a drop of files from outside with a copy, or a link
// where the source offers no copy; never with a move, which would let the
// source delete the originals. False (the event ignored) when the source
// offers neither.
bool acceptAsCopy(QDropEvent* event);

// The URL to keep for a dropped file. Access to a dropped file does not end
// with the drop here, so it is the URL itself.
QUrl convertedViaBookmark(const QUrl& url);

// Makes a widget a drop target for files. `isTargeted` hears true while a
// drag of files is over the widget and false when it leaves or drops;
// `condition` is asked once per drop, before anything is read, and refuses
// the drop when false; `body` gets the dropped files (possibly none) of
// every accepted drop. Children of the widget that accept drops of their own
// take them first. The target lives as long as the widget. Main thread.
class URLDropTarget final : public QObject
{
    Q_OBJECT

public:
    using Targeted = std::function<void(bool targeted)>;
    using Condition = std::function<bool()>;
    using Body = std::function<void(const QList<QUrl>& urls)>;

    URLDropTarget(QWidget* widget, Targeted isTargeted, Condition condition, Body body);

    bool isTargeted() const { return m_targeted; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setTargeted(bool targeted);

    Targeted m_isTargeted;
    Condition m_condition;
    Body m_body;
    bool m_targeted = false;
};

// Attaches a URLDropTarget to the widget and returns it.
URLDropTarget* onDropOfURLs(QWidget* widget, URLDropTarget::Targeted isTargeted, URLDropTarget::Condition condition,
                            URLDropTarget::Body body);

} // namespace HV
