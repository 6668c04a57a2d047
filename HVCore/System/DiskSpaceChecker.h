#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

// Watches the free space of the volumes that receive output files and warns
// once per crossed threshold when one runs low. It never blocks or cancels
// work; it only reports. A value type without a lock: its owner gives it
// exclusive access for each check.
class DiskSpaceChecker final
{
public:
    enum class CheckingResult {
        failure,            // the volume's free space is unknown
        enoughFreeSpace,    // at or above the first threshold
        dwindlingFreeSpace, // below the first threshold
    };

    // Shows the user that a volume runs low. Called on the main thread.
    class UIWarningProvider
    {
    public:
        virtual ~UIWarningProvider() = default;
        // `title` names the item whose check caused the warning.
        virtual void showWarning(const QString& title, quint64 freeSpace, qint64 systemNumber) = 0;
    };

    // What a volume query finds for a path: the volume's number and free
    // bytes (either may be missing), or the reason the query failed.
    struct VolumeAttributes final
    {
        std::optional<qint64> systemNumber;
        std::optional<quint64> freeSize;
    };
    using VolumeQuery = std::variant<VolumeAttributes, QString>;
    using VolumeQuerySource = std::function<VolumeQuery(const QString& path)>;

    // Checks with the file system's real free space.
    DiskSpaceChecker();
    explicit DiskSpaceChecker(std::shared_ptr<UIWarningProvider> warningProvider);
    // Checks with free-space facts from `source` (tests).
    DiskSpaceChecker(std::shared_ptr<UIWarningProvider> warningProvider, VolumeQuerySource source);

    // Checks the volume that holds the existing file or folder `url`; starts a
    // warning on the main thread when a threshold is crossed and returns at
    // once.
    CheckingResult checkDiskSpaceForItem(const QUrl& url, const QString& title);

    // The warning thresholds in bytes, largest first; the first is the limit
    // below which a volume runs low. A check with an empty list reads every
    // volume as having enough space.
    const QList<quint64>& thresholds() const { return m_thresholds; }
    void setThresholds(QList<quint64> thresholds) { m_thresholds = std::move(thresholds); }

    const std::shared_ptr<UIWarningProvider>& warningProvider() const { return m_warningProvider; }
    // Free space per volume at the latest successful check.
    const QHash<qint64, quint64>& volumeInfo() const { return m_volumeInfo; }
    // Free space per volume at the last warning or the last rise after one.
    const QHash<qint64, quint64>& lastNotification() const { return m_lastNotification; }

    // The provider used by checkers without one of their own; set once by the
    // UI at start-up.
    static std::shared_ptr<UIWarningProvider> defaultUIWarningProvider();
    static std::shared_ptr<UIWarningProvider> setDefaultUIWarningProvider(std::shared_ptr<UIWarningProvider> provider);

    // The real volume query: the device number and the space available to
    // the user (stat and QStorageInfo).
    static VolumeQuery queryFileSystem(const QString& path);

private:
    void startWarning(const QString& title, quint64 freeSpace, qint64 systemNumber) const;

    QHash<qint64, quint64> m_lastNotification;
    QList<quint64> m_thresholds;
    QHash<qint64, quint64> m_volumeInfo;
    std::shared_ptr<UIWarningProvider> m_warningProvider;
    VolumeQuerySource m_volumeQuerySource;
};
