#include "Talvo_4/Platform/InstanceLock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace InstanceLock {

bool acquire(const QString& path)
{
    // The descriptor stays open until the process ends, which releases it.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    // An exclusive lock succeeds only when nobody else holds the file; it
    // then becomes shared, as every instance holds it.
    const bool alone = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    ::flock(descriptor, LOCK_SH);
    return alone;
}

} // namespace InstanceLock
