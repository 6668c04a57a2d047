/*
 * Asks the file manager over the session bus to show files, with the folder as the second choice.
 * showItem returns at once and, when the bus or the call fails, goes on to openFolderOrSay, which
 * ends in an alert if nothing opens the folder. showItems sends the same message but awaits the
 * reply and leaves the second choice to its caller. hasFolderHandler stands apart and searches
 * files on disk.
 */
#include "HVCoreUI/Platform/FileManager.h"

#include "HVCoreUI/Bundle+HVCoreUI.h"
#include "HVCoreUI/Platform/DesktopOpener.h"
#include "HVCoreUI/Platform/SessionBus.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <QCoroDBusPendingCall>

namespace HV::FileManager {

namespace {

// Limits the wait in showItems, whose caller is held up until the answer; showItem leaves the
// limit to Qt.
constexpr int requestTimeoutMilliseconds = 5000;

QDBusMessage showItemsCall(const QStringList& uris)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItems"));
    // ShowItems takes two arguments, the URIs and a startup identifier. The second is empty here
    // but has to be sent for the signature to match.
    call.setArguments({uris, QString()});
    return call;
}

QString localized(const QString& key, const QVariantList& arguments = {})
{
    return Localized(key, arguments, HV::Bundle::coreUI());
}

// The alert of a file that neither a file manager nor the desktop's
// application for folders showed.
void showCannotShowAlert(const QString& folder, QWidget* window)
{
    auto* alert = new QMessageBox(window);
    alert->setObjectName(QStringLiteral("HVCannotShowAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setIcon(QMessageBox::Warning);
    // Keeps a folder name that contains markup characters from being read as rich text.
    alert->setTextFormat(Qt::PlainText);
    alert->setText(localized(QStringLiteral("The file could not be shown in a file manager.")));
    alert->setInformativeText(
        localized(QStringLiteral("No file manager of this desktop could be started. Its folder:\n%@"), {folder}));
    // The folder is there to be copied into a terminal or a file manager.
    alert->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    alert->addButton(localized(QStringLiteral("OK")), QMessageBox::AcceptRole);
    if (window)
        alert->setWindowModality(Qt::WindowModal);
    alert->open();
}

// Opens the file's folder with the desktop's application for folders; when
// nothing opens it, says so over the window (on its own when the window
// went meanwhile).
void openFolderOrSay(const QString& path, const QPointer<QWidget>& window)
{
    // Parameters are copied into the coroutine and outlive this call; captures would not. For
    // "/home/a/clip.mp4" the folder is "/home/a".
    [](QString folder, QPointer<QWidget> window) -> QCoro::Task<> {
        auto opening = HV::DesktopOpener::open(QUrl::fromLocalFile(folder));
        if (co_await opening)
            co_return;
        HVLog([&] { return QStringLiteral("Nothing showed the folder ") + folder + QLatin1Char('.'); });
        showCannotShowAlert(folder, window);
    }(QFileInfo(path).absolutePath(), window);
}

} // namespace

void showItem(const QString& path, QWidget* window)
{
    // The window may be closed before the reply comes; the QPointer then turns null instead of
    // dangling.
    const QPointer<QWidget> owner = window ? window->window() : QApplication::activeWindow();
    const QDBusConnection bus = HV::SessionBus::connection();
    if (!bus.isConnected()) {
        openFolderOrSay(path, owner);
        return;
    }
    const QDBusMessage call = showItemsCall({QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)});
    // The file manager may have to start first: the answer is awaited
    // without blocking the interface.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), nullptr);
    // The function has returned by the time this runs, so the path and the window are captured by
    // value.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [watcher, path, owner] {
        if (watcher->isError()) {
            HVLog([&] {
                return QStringLiteral("No file manager shows ") + path + QStringLiteral(" (") + watcher->error().message()
                       + QStringLiteral("); opening its folder.");
            });
            openFolderOrSay(path, owner);
        }
        // The watcher has no parent and must free itself, after success as well as failure.
        // Deletion is put off because its own signal is still being delivered.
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
    // A timeout, a missing service and a refusal all come back as an error message, not as an
    // exception.
    if (reply.type() == QDBusMessage::ErrorMessage) {
        HVLog([&] { return QStringLiteral("The file manager did not show the files: ") + reply.errorMessage(); });
        co_return false;
    }
    co_return true;
}

// Stops at the first hit and goes from cheap to costly: the lists of the configuration folders,
// then for each applications folder its list, its cache and only then every entry in it.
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
            // The name and "=" take 16 characters, so a line of just "inode/directory=" names no
            // application and does not count.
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
                // Skips the 9 characters of "MimeType=" and compares whole list elements, so a
                // longer type name that merely contains this one does not match.
                if (line.startsWith("MimeType=") && line.mid(9).split(';').contains(type))
                    return true;
            }
        }
    }
    return false;
}

} // namespace HV::FileManager
