/*
 * Measures the free space of the volume that holds an item and warns as it shrinks past a falling
 * series of thresholds. checkDiskSpaceForItem() asks the query source, compares the answer with
 * the mark kept under the volume's device number, and leaves the showing to startWarning(), which
 * queues it on the application object's thread. The mark is the free size at the last warning, or
 * a larger one seen since below the top threshold. The mutex guards the process-wide default
 * provider, not a checker's own maps.
 */
#include "HVCore/System/DiskSpaceChecker.h"

#include "HVCore/Logging/HVLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>
#include <sys/stat.h>

namespace {

std::mutex& defaultProviderMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<DiskSpaceChecker::UIWarningProvider>& defaultProvider()
{
    static std::shared_ptr<DiskSpaceChecker::UIWarningProvider> provider;
    return provider;
}

QList<quint64> defaultThresholds()
{
    // Largest first: the check takes the first entry as the size from which there is nothing to
    // warn of, and compares the rest with the mark.
    return {10'000'000'000ULL, 5'000'000'000ULL, 1'000'000'000ULL, 500'000'000ULL, 250'000'000ULL, 100'000'000ULL};
}

} // namespace

DiskSpaceChecker::DiskSpaceChecker() : DiskSpaceChecker(nullptr) {}

DiskSpaceChecker::DiskSpaceChecker(std::shared_ptr<UIWarningProvider> warningProvider)
    : DiskSpaceChecker(std::move(warningProvider), &DiskSpaceChecker::queryFileSystem)
{
}

DiskSpaceChecker::DiskSpaceChecker(std::shared_ptr<UIWarningProvider> warningProvider, VolumeQuerySource source)
    : m_thresholds(defaultThresholds()),
      m_warningProvider(std::move(warningProvider)),
      m_volumeQuerySource(std::move(source))
{
}

DiskSpaceChecker::VolumeQuery DiskSpaceChecker::queryFileSystem(const QString& path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    VolumeAttributes attributes;
    attributes.systemNumber = qint64(status.st_dev);
    const QStorageInfo storage(path);
    // Without a valid answer freeSize stays unset, which checkDiskSpaceForItem() reports as a
    // failure instead of taking it for a full volume.
    if (storage.isValid() && storage.bytesAvailable() >= 0)
        attributes.freeSize = quint64(storage.bytesAvailable());
    return attributes;
}

DiskSpaceChecker::CheckingResult DiskSpaceChecker::checkDiskSpaceForItem(const QUrl& url, const QString& title)
{
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
    const VolumeQuery query = m_volumeQuerySource(path);
    if (const QString* error = std::get_if<QString>(&query)) {
        HVLog([&] {
            return QStringLiteral("Can't check info for file system at ") + url.toString() + QStringLiteral(" - ")
                   + *error;
        });
        return CheckingResult::failure;
    }
    const VolumeAttributes& attributes = std::get<VolumeAttributes>(query);
    if (!attributes.systemNumber || !attributes.freeSize)
        return CheckingResult::failure;
    const qint64 number = *attributes.systemNumber;
    const quint64 freeSize = *attributes.freeSize;
    m_volumeInfo.insert(number, freeSize);

    if (m_thresholds.isEmpty() || freeSize >= m_thresholds.first())
        return CheckingResult::enoughFreeSpace;

    // A volume's first check below the top threshold warns at once: 8 GB free warns and sets the
    // mark to 8 GB.
    const auto mark = m_lastNotification.constFind(number);
    if (mark == m_lastNotification.constEnd()) {
        m_lastNotification.insert(number, freeSize);
        startWarning(title, freeSize, number);
    } else if (*mark < freeSize) {
        // Space has grown since the last warning: raise the mark quietly.
        m_lastNotification.insert(number, freeSize);
    } else {
        // Every threshold is compared with the mark as it was, so crossing
        // several at once warns once for each.
        const quint64 previousMark = *mark;
        // The top threshold is left out, as free space is already below it. With the mark at 6 GB
        // and 900 MB free, 5 GB and 1 GB lie between the two: two warnings. At 5.5 GB free none
        // does, and the mark stays at 6 GB.
        for (qsizetype index = 1; index < m_thresholds.size(); ++index) {
            const quint64 threshold = m_thresholds.at(index);
            if (threshold < previousMark && freeSize < threshold) {
                m_lastNotification.insert(number, freeSize);
                startWarning(title, freeSize, number);
            }
        }
    }
    return CheckingResult::dwindlingFreeSpace;
}

void DiskSpaceChecker::startWarning(const QString& title, quint64 freeSpace, qint64 systemNumber) const
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        HVLog("No warning provider is set.");
        return;
    }
    // Queued even when called on the application's own thread, so the check returns before
    // anything is shown. The lambda holds copies and not the checker, which may be gone by then.
    QMetaObject::invokeMethod(
        application,
        [provider = m_warningProvider, title, freeSpace, systemNumber] {
            // The default is looked up when the warning runs, so one set after the check still
            // serves.
            std::shared_ptr<UIWarningProvider> shown = provider ? provider : defaultUIWarningProvider();
            if (!shown) {
                HVLog("No warning provider is set.");
                return;
            }
            shown->showWarning(title, freeSpace, systemNumber);
        },
        Qt::QueuedConnection);
}

std::shared_ptr<DiskSpaceChecker::UIWarningProvider> DiskSpaceChecker::defaultUIWarningProvider()
{
    const std::lock_guard lock(defaultProviderMutex());
    return defaultProvider();
}

std::shared_ptr<DiskSpaceChecker::UIWarningProvider>
DiskSpaceChecker::setDefaultUIWarningProvider(std::shared_ptr<UIWarningProvider> provider)
{
    const std::lock_guard lock(defaultProviderMutex());
    // The former default goes back to the caller, who can restore it later; it is not destroyed
    // under the lock.
    return std::exchange(defaultProvider(), std::move(provider));
}
