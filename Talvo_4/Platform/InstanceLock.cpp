#include "Talvo_4/Platform/InstanceLock.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/InstanceFolder.h"

#include <cerrno>
#include <cstring>
#include <sys/file.h>

namespace InstanceLock {

bool acquire(const QString& path)
{
    // The descriptor stays open until the process ends, which releases it.
    const int descriptor = InstanceFolder::openFile(path);
    if (descriptor < 0) {
        HVLog([&] { return QStringLiteral("Can't take the instance lock ") + path + QStringLiteral(": ")
                           + QString::fromLocal8Bit(std::strerror(errno)); });
        return false;
    }
    // An exclusive lock succeeds only when nobody else holds the file; it
    // then becomes shared, as every instance holds it.
    const bool alone = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    ::flock(descriptor, LOCK_SH);
    return alone;
}

} // namespace InstanceLock
