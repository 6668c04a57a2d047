#include <QCoreApplication>

#include <gtest/gtest.h>

// Tests run under a core application so that timers, queued calls and
// coroutines have an event loop to return to.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
