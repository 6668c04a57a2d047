#pragma once

#include <QCoroTask>

// The application's start-up, in the order its libraries need: the core
// library with the application's state provider, the application's own
// texts for localization, then the media kit (not read-only). Last, the
// leftovers of earlier runs are cleared from the temporary folder, but only
// while no other instance of the application runs: several command lines may
// convert at once, and each keeps its work files there.
class TalvoApp final
{
public:
    TalvoApp() = delete;

    // The core library and the application's texts: before anything reads a
    // setting, logs or looks a text up (the command line's own messages do).
    // Called once, on the main thread, under a running core application.
    static void startCore();
    // The rest, after startCore(). Called once, on the main thread.
    static void start();
    // The end, before the event loop stops: the media kit's long-lived
    // children end.
    static QCoro::Task<> shutDown();
};
