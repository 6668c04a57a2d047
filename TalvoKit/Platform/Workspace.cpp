/*
 * Hands a URL to the installed opener or, without one, to an xdg-open process, once canOpen() has
 * let it through. Both ways answer with a bool task, and open() turns false into an HVError. An
 * exception from either way reaches whoever awaits open().
 */
#include "TalvoKit/Platform/Workspace.h"

#include "HVCore/Logging/HVError.h"

#include "Spawnery/Spawnery.h"

#include <QStandardPaths>
#include <QStringList>

#include <memory>
#include <utility>

namespace {

Workspace::Opener& currentOpener()
{
    static Workspace::Opener opener;
    return opener;
}

QCoro::Task<bool> openWithDesktop(QUrl url)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty())
        throw HVError(QStringLiteral("No program to open URLs (xdg-open) is installed."));
    // Held in the coroutine frame, so the process object outlives the suspension at the co_await.
    auto task = std::make_unique<Spawnery>(QUrl::fromLocalFile(program), QStringList{url.toString(QUrl::FullyEncoded)},
                                           Spawnery::OutputSet::all, std::nullopt);
    task->setQueue(nullptr);
    task->setSuppressLogging(true);
    auto running = task->run(Spawnery::OutputFormattingOptions{});
    const Spawnery::TaskResult result = co_await running;
    co_return result.terminationStatus == 0;
}

} // namespace

bool Workspace::canOpen(const QUrl& url)
{
    // QUrl folds schemes to lower case when it parses them.
    static const QStringList refusedSchemes{QStringLiteral("file"), QStringLiteral("talvo"), QStringLiteral("data"),
                                            QStringLiteral("javascript")};
    return url.isValid() && !url.isRelative() && !refusedSchemes.contains(url.scheme());
}

QCoro::Task<> Workspace::open(QUrl url)
{
    if (!canOpen(url))
        throw HVError(QStringLiteral("Refusing to open ") + url.toString() + QStringLiteral(": not an application URL."));
    // A copy, so that setOpener() during a suspended opening does not destroy the callable still
    // in use.
    const Opener opener = currentOpener();
    auto opening = opener ? opener(url) : openWithDesktop(url);
    if (!co_await opening)
        throw HVError(QStringLiteral("The desktop could not open ") + url.toString(QUrl::FullyEncoded) + QLatin1Char('.'));
}

Workspace::Opener Workspace::setOpener(Opener opener)
{
    return std::exchange(currentOpener(), std::move(opener));
}
