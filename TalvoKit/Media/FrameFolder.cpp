#include "TalvoKit/Media/FrameFolder.h"

#include <QDir>

std::shared_ptr<const FrameFolder> FrameFolder::adopt(QString path)
{
    return std::shared_ptr<const FrameFolder>(new FrameFolder(std::move(path)));
}

FrameFolder::~FrameFolder()
{
    // A folder that is already gone, or cannot be removed, is left as it is.
    if (!m_path.isEmpty())
        QDir(m_path).removeRecursively();
}
