#include "HVCore/tests/TestMain.h"

#include <QLocale>

// Language names and their order follow the current locale, which is fixed
// here so that no test depends on the machine's.
int main(int argc, char** argv)
{
    return runTestsUnderCoreApplication(
        argc, argv, [] { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); });
}
