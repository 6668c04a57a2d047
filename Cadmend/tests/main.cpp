#include <QCoreApplication>

#include <gtest/gtest.h>

// The tests start the tool and FFmpeg as child processes under a core
// application.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
