/*
 * Remembers which media file is being dragged inside the window, and writes and reads the
 * identifier that travels with the drag. performDrag() runs the whole cycle: itemProvider()
 * records the file and makes the data, exec() runs until the drag ends, and the record is then
 * cleared. fileID() serves the receiving side and uses no shared state.
 */
#include "Talvo_4/FileIntake/InternalDragOperationManager.h"

#include "Talvo_4/Shared/ContentTypes.h"

#include "TalvoKit/Media/MediaFile.h"

#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <QStringDecoder>

InternalDragOperationManager& InternalDragOperationManager::shared()
{
    static InternalDragOperationManager* const manager = new InternalDragOperationManager;
    return *manager;
}

InternalDragOperationManager::InternalDragOperationManager() = default;

void InternalDragOperationManager::setCurrentlyDraggedFile(MediaFile* file)
{
    // Setting the same file again, or null on null, signals nothing and adds no second connection.
    if (file == m_currentlyDraggedFile.data())
        return;
    // Otherwise the destruction of the earlier file would clear the record of the new one.
    QObject::disconnect(m_destroyedConnection);
    m_currentlyDraggedFile = file;
    if (file) {
        // The pointer reads null by itself; observers learn it here.
        m_destroyedConnection = connect(file, &QObject::destroyed, this, [this] {
            m_currentlyDraggedFile.clear();
            Q_EMIT currentlyDraggedFileChanged();
        });
    }
    Q_EMIT currentlyDraggedFileChanged();
}

QMimeData* InternalDragOperationManager::itemProvider(MediaFile& file)
{
    setCurrentlyDraggedFile(&file);
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(ContentTypes::internalFileDragMimeName), file.id().toUtf8());
    return data;
}

std::optional<QString> InternalDragOperationManager::fileID(const QMimeData* data)
{
    const QString type = QString::fromLatin1(ContentTypes::internalFileDragMimeName);
    if (!data || !data->hasFormat(type))
        return std::nullopt;
    const QByteArray bytes = data->data(type);
    // Stateless decoding also reports a multi-byte sequence cut off at the end as an error,
    // instead of waiting for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString identifier = decoder.decode(bytes);
    if (decoder.hasError() || identifier.isEmpty())
        return std::nullopt;
    return identifier;
}

Qt::DropAction InternalDragOperationManager::performDrag(MediaFile& file, const QPixmap& picture, const QPoint& hotSpot)
{
    // exec() runs an event loop in which the file may be destroyed, so afterwards only this weak
    // pointer is used, not the reference. It also shows whether the record still names this file;
    // another living file's drag is left alone.
    const QPointer<MediaFile> dragged(&file);
    auto* drag = new QDrag(this);
    drag->setMimeData(itemProvider(file));
    if (!picture.isNull()) {
        drag->setPixmap(picture);
        drag->setHotSpot(hotSpot);
    }
    const Qt::DropAction action = drag->exec(Qt::MoveAction, Qt::MoveAction);
    drag->deleteLater();
    // The drag is over, dropped or not: the drop targets go.
    if (m_currentlyDraggedFile == dragged || !dragged)
        setCurrentlyDraggedFile(nullptr);
    return action;
}
