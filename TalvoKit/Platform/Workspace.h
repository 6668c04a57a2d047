#pragma once

#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>

// Opens URLs with the desktop's handler for their scheme, in the background
// (the desktop's "xdg-open", run through the process runner), the way an
// integration's callback URL is called. The receiving program is not asked
// to come to the front; whether it does is the desktop's choice.
class Workspace final
{
public:
    // An opener answers whether the URL was accepted.
    using Opener = std::function<QCoro::Task<bool>(QUrl url)>;

    Workspace() = delete;

    // Completes when the handler accepted the URL; throws HVError when it
    // refused it or could not be started. Only what canOpen() accepts is
    // handed on; anything else is refused before an opener sees it.
    static QCoro::Task<> open(QUrl url);
    // Whether open() hands the URL on: an absolute URL naming an application,
    // whose scheme is none of "file" (a local file to run or show), "talvo"
    // (a request to this application itself), "data" and "javascript".
    static bool canOpen(const QUrl& url);
    // Replaces the opener (none restores the desktop's); for tests.
    static Opener setOpener(Opener opener);
};
