/*
 * Hands a URL to the desktop and learns whether it was taken. open() uses the replacement opener
 * if one is set, else openWithDesktop, and turns exceptions into a logged false. openOrSay starts
 * open() without waiting for it and shows the alert when the answer is false.
 */
#include "HVCoreUI/Platform/DesktopOpener.h"

#include "HVCoreUI/Bundle+HVCoreUI.h"
#include "HVCoreUI/Platform/DesktopProgram.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>
#include <QWidget>

#include <utility>

namespace HV::DesktopOpener {

namespace {

// An empty opener stands for the desktop's own way. The reference lets setOpener swap the stored
// value; no lock guards it.
Opener& currentOpener()
{
    static Opener opener;
    return opener;
}

QString localized(const QString& key, const QVariantList& arguments = {})
{
    return Localized(key, arguments, HV::Bundle::coreUI());
}

QCoro::Task<bool> openWithDesktop(QUrl url)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty())
        co_return QDesktopServices::openUrl(url);
    // One argument, never a shell line; the application it starts belongs to
    // the desktop.
    auto running = DesktopProgram::run(
        program, QStringList{url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    // The optional holds the reason for a failure, so an empty one means success.
    const std::optional<QString> failure = co_await running;
    if (!failure)
        co_return true;
    HVLog([&] { return QStringLiteral("The desktop could not open ") + url.toString() + QStringLiteral(" (") + *failure + QLatin1Char(')'); });
    co_return false;
}

} // namespace

QCoro::Task<bool> open(QUrl url)
{
    // A copy, because setOpener may replace the stored opener while this coroutine is suspended,
    // and the running opener may still use its captures.
    const Opener opener = currentOpener();
    try {
        auto opening = opener ? opener(url) : openWithDesktop(url);
        // The await has to stay inside the try block: a task hands on its exception when it is
        // awaited.
        co_return co_await opening;
    } catch (const std::exception& error) {
        HVLog([&] { return QStringLiteral("Could not open ") + url.toString() + QStringLiteral(": ") + QString::fromUtf8(error.what()); });
    }
    co_return false;
}

void openOrSay(const QUrl& url, QWidget* window)
{
    // The URL and window are parameters, not captures: the coroutine keeps copies of its
    // parameters, while captures would die with the temporary lambda at the first suspension.
    [](QUrl url, QPointer<QWidget> window) -> QCoro::Task<> {
        auto opening = open(url);
        if (co_await opening)
            co_return;
        // A window closed meanwhile leaves the alert on its own.
        showCannotOpenAlert(url, window);
    }(url, window ? window->window() : nullptr);
}

// Returns without waiting for an answer. The alert deletes itself when closed, so the pointer is
// good only until then.
QMessageBox* showCannotOpenAlert(const QUrl& url, QWidget* window)
{
    const bool isFile = url.isLocalFile();
    const QString address = isFile ? url.toLocalFile() : url.toString();
    auto* alert = new QMessageBox(window);
    alert->setObjectName(QStringLiteral("HVCannotOpenAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setIcon(QMessageBox::Warning);
    alert->setTextFormat(Qt::PlainText);
    alert->setText(isFile ? localized(QStringLiteral("The file could not be opened."))
                          : localized(QStringLiteral("The page could not be opened.")));
    alert->setInformativeText(
        isFile ? localized(QStringLiteral("No application of this desktop opened it. Its location:\n%@"), {address})
               : localized(QStringLiteral("No application of this desktop opened it. Its address:\n%@"), {address}));
    // The address is there to be copied into a browser or a file manager.
    alert->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    alert->addButton(localized(QStringLiteral("OK")), QMessageBox::AcceptRole);
    if (window)
        alert->setWindowModality(Qt::WindowModal);
    alert->open();
    return alert;
}

// Returns the opener that was set before, so that a caller can put it back.
Opener setOpener(Opener opener)
{
    return std::exchange(currentOpener(), std::move(opener));
}

} // namespace HV::DesktopOpener
