#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class MediaFile;
class QMimeData;
class QPixmap;
class QPoint;

// The record of the media file that is dragged from one place of the main
// window to another (a file row onto another group), and the data of such a
// drag: the file's identifier as UTF-8 under the internal drag type of the
// content types ("application/x-com.halvard.talvo.internal.file"), and no
// URLs, so targets of outside files never react to it.
//
// The file is held weakly: once it is destroyed, currentlyDraggedFile()
// reads null (and the change is signalled) without anyone clearing it.
// Nothing else clears it by itself: the end of a drag, a new drag or the
// file's destruction does. Main thread.
class InternalDragOperationManager final : public QObject
{
    Q_OBJECT

public:
    static InternalDragOperationManager& shared();

    MediaFile* currentlyDraggedFile() const { return m_currentlyDraggedFile.data(); }
    // Stores the file; signals only when it is another object than now.
    void setCurrentlyDraggedFile(MediaFile* file);

    // Records the file as the dragged one and gives the data of its drag
    // (the caller owns it).
    QMimeData* itemProvider(MediaFile& file);
    // The identifier carried by the data of an internal drag; none for other
    // data (only URLs, text) and for data that is not a UTF-8 identifier.
    static std::optional<QString> fileID(const QMimeData* data);

    // Drags the file as a move with its picture, and clears the record when
    // the drag has ended, wherever it ended. The drag belongs to the manager,
    // so the row that started it may go while it runs. Returns the action the
    // target performed.
    Qt::DropAction performDrag(MediaFile& file, const QPixmap& picture, const QPoint& hotSpot);

Q_SIGNALS:
    // Emitted after currentlyDraggedFile() changed, also when the file went.
    void currentlyDraggedFileChanged();

private:
    InternalDragOperationManager();

    QPointer<MediaFile> m_currentlyDraggedFile;
    QMetaObject::Connection m_destroyedConnection;
};
