#include "TalvoKit/tests/TalvoKitTestSetup.h"

#include "HVCore/tests/TestMain.h"

#include <QLocale>

// Language names and their order follow the current locale, which is fixed
// here so that no test depends on the machine's. The set-up class must be
// known before the core library starts.
int main(int argc, char** argv)
{
    return runTestsUnderCoreApplication(argc, argv, [] {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        TalvoKitTestSetup::registerClass();
    });
}
