#include "HVCoreUI/tests/support/UITestMain.h"
#include "TalvoKit/tests/TalvoKitTestSetup.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

// The application's tests run under the UI tests' application (views are
// tried on screen, offscreen unless a platform is chosen), so that timers,
// queued calls and coroutines have an event loop to return to. Settings,
// data and the runtime folder (where the private temporary folder and the
// instance's socket live) belong to the run alone; the programs a test
// starts inherit them, so a test prepares their settings through its own
// stores. Log entries stay on standard output, where tests capture them.
int main(int argc, char** argv)
{
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    return runTestsUnderApplication(argc, argv,
                                    [] {
                                        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
                                        // A command-line tool, except while a test
                                        // plays the window application.
                                        TalvoKitTestSetup::registerClass();
                                    });
}
