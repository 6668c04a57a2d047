#include "HVCoreUI/Platform/FileManager.h"

#include "HVCoreUI/Platform/SessionBus.h"

#include "HVCore/Logging/HVLog.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace HV::FileManager {

namespace {

void openFolder(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace

void showItem(const QString& path)
{
    const QDBusConnection bus = HV::SessionBus::connection();
    if (!bus.isConnected()) {
        openFolder(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItems"));
    call.setArguments({QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)}, QString()});
    // The file manager may have to start first: the answer is awaited
    // without blocking the interface.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), nullptr);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [watcher, path] {
        if (watcher->isError()) {
            HVLog([&] {
                return QStringLiteral("No file manager shows ") + path + QStringLiteral(" (") + watcher->error().message()
                       + QStringLiteral("); opening its folder.");
            });
            openFolder(path);
        }
        watcher->deleteLater();
    });
}

} // namespace HV::FileManager
