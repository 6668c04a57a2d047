#include "HVCoreUI/tests/support/UITestMain.h"
#include "TalvoKit/tests/TalvoKitTestSetup.h"

#include <QLocale>

// As the application's tests, in a store build.
int main(int argc, char** argv)
{
    return runTestsUnderApplication(argc, argv, [] {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        TalvoKitTestSetup::registerClass();
    });
}
