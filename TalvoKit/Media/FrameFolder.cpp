#include "TalvoKit/Media/FrameFolder.h"

#include "HVCore/Foundation/TreeRemoval.h"

#include <QMutex>
#include <QSet>

namespace {

// The folders that are there, for removeAll().
QMutex& registryLock()
{
    static QMutex lock;
    return lock;
}

QSet<const FrameFolder*>& registry()
{
    static QSet<const FrameFolder*> folders;
    return folders;
}

} // namespace

std::shared_ptr<const FrameFolder> FrameFolder::adopt(QString path)
{
    std::shared_ptr<const FrameFolder> folder(new FrameFolder(std::move(path)));
    const QMutexLocker locker(&registryLock());
    registry().insert(folder.get());
    return folder;
}

FrameFolder::~FrameFolder()
{
    {
        const QMutexLocker locker(&registryLock());
        registry().remove(this);
    }
    remove();
}

void FrameFolder::remove() const
{
    // A folder that is already gone, or cannot be removed, is left as it is.
    if (!m_removed.exchange(true) && !m_path.isEmpty())
        HV::TreeRemoval::removeTree(m_path);
}

void FrameFolder::removeAll()
{
    const QMutexLocker locker(&registryLock());
    for (const FrameFolder* folder : std::as_const(registry()))
        folder->remove();
}
