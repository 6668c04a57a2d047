#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

// Tests run under a core application so that timers, queued calls and
// coroutines have an event loop to return to. Language names and their order
// follow the current locale, which is fixed here so that no test depends on
// the machine's.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return RUN_ALL_TESTS();
}
