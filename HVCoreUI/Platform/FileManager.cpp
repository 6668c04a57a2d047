#include "HVCoreUI/Platform/FileManager.h"

#include "HVCoreUI/Platform/SessionBus.h"

#include "HVCore/Logging/HVLog.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include <QCoroDBusPendingCall>

namespace HV::FileManager {

namespace {

constexpr int requestTimeoutMilliseconds = 5000;

QDBusMessage showItemsCall(const QStringList& uris)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItems"));
    call.setArguments({uris, QString()});
    return call;
}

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
    const QDBusMessage call = showItemsCall({QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)});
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

QCoro::Task<bool> showItems(QList<QUrl> urls)
{
    QStringList uris;
    for (const QUrl& url : std::as_const(urls))
        uris.append(QString::fromUtf8(url.toEncoded()));
    const QDBusConnection bus = HV::SessionBus::connection();
    if (!bus.isConnected()) {
        HVLog("No session bus: the file manager cannot be asked to show the files.");
        co_return false;
    }
    const QDBusPendingCall call = bus.asyncCall(showItemsCall(uris), requestTimeoutMilliseconds);
    const QDBusMessage reply = co_await call;
    if (reply.type() == QDBusMessage::ErrorMessage) {
        HVLog([&] { return QStringLiteral("The file manager did not show the files: ") + reply.errorMessage(); });
        co_return false;
    }
    co_return true;
}

bool hasFolderHandler()
{
    static const QByteArray type = QByteArrayLiteral("inode/directory");
    // A line "inode/directory=some.desktop;" of a list or cache.
    const auto namesHandler = [](const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            if (line.startsWith(type + '=') && line.size() > type.size() + 1)
                return true;
        }
        return false;
    };
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        if (namesHandler(QDir(folder).filePath(QStringLiteral("mimeapps.list"))))
            return true;
    }
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        const QDir applications(folder);
        if (namesHandler(applications.filePath(QStringLiteral("mimeapps.list")))
            || namesHandler(applications.filePath(QStringLiteral("mimeinfo.cache"))))
            return true;
        QDirIterator entries(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            QFile entry(entries.next());
            if (!entry.open(QIODevice::ReadOnly))
                continue;
            while (!entry.atEnd()) {
                const QByteArray line = entry.readLine().trimmed();
                if (line.startsWith("MimeType=") && line.mid(9).split(';').contains(type))
                    return true;
            }
        }
    }
    return false;
}

} // namespace HV::FileManager
