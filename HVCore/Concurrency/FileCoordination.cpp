#include "HVCore/Concurrency/FileCoordination.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <memory>

namespace HV::FileCoordinator {

namespace {

// Coordination waits block a thread each for as long as access is withheld;
// they get their own pool so that they never hold up other background work.
QThreadPool& coordinationThreads()
{
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setMaxThreadCount(128);
        return true;
    }();
    Q_UNUSED(configured);
    return pool;
}

} // namespace

QThreadPool& threads()
{
    return coordinationThreads();
}

namespace {

using BlockingCall = std::function<void(const std::function<void(const QUrl&)>&)>;

QFuture<QUrl> runInBackground(BlockingCall call)
{
    auto promise = std::make_shared<QPromise<QUrl>>();
    QFuture<QUrl> future = promise->future();
    promise->start();
    coordinationThreads().start([promise, call = std::move(call)] {
        bool completed = false;
        try {
            call([&](const QUrl& grantedURL) {
                promise->addResult(grantedURL);
                completed = true;
            });
        } catch (...) {
            if (!completed)
                promise->setException(std::current_exception());
            completed = true;
        }
        promise->finish();
    });
    return future;
}

} // namespace

// The future is kept in a named local: temporaries inside a co_await
// expression are not safe with every compiler.
QCoro::Task<QUrl> coordinateReading(QUrl url, ReadingOptions options)
{
    QFuture<QUrl> granting = runInBackground([url, options](const std::function<void(const QUrl&)>& accessor) {
        HV::Platform::FileCoordinator().coordinateReadingItem(url, options, accessor);
    });
    QUrl grantedURL = co_await granting;
    co_return grantedURL;
}

QCoro::Task<QUrl> coordinateWriting(QUrl url, WritingOptions options)
{
    QFuture<QUrl> granting = runInBackground([url, options](const std::function<void(const QUrl&)>& accessor) {
        HV::Platform::FileCoordinator().coordinateWritingItem(url, options, accessor);
    });
    QUrl grantedURL = co_await granting;
    co_return grantedURL;
}

} // namespace HV::FileCoordinator
