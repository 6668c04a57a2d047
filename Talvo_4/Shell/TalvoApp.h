#pragma once

#include <QCoroTask>

// The application's start-up, in the order its libraries need.
//
// A command line: the core library with the application's state provider,
// the application's own texts for localization, then the media kit (not
// read-only). Last, the leftovers of ended runs are cleared from the
// temporary folder: the folders of runs that hold no lock any more (several
// command lines may convert at once, each in a run folder of its own), and
// what an older layout left beside them only while no other instance of the
// application runs.
//
// The window: the settings reflection, the core library with the
// application's state provider, the UI library, the application's texts, the
// media kit, the clean-up (as above), the drop-zones panel when it was open,
// the support configuration and the update manager; beside them the kit's
// destination questions, the file intake's error alerts and the scenes.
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
    // After the event loop, before the application object goes: the
    // temporary folder's clean-up, if it still runs, stops between two
    // entries and is waited for.
    static void finish();

    // The start-up of the window, in place of the two above, on the main
    // thread under a QApplication: first the settings reflection and the
    // core library (before anything finds the private temporary folder or
    // logs), then, once this launch is the one instance, the rest.
    static void startWindowCore();
    static void startWindow();

private:
    static void cleanTemporaryFolder();
};
