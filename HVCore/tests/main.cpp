#include "HVCore/tests/TestMain.h"

// Death tests start their child by re-running the program, as the tests
// run with threads of their own.
int main(int argc, char** argv)
{
    return runTestsUnderCoreApplication(argc, argv, [] { GTEST_FLAG_SET(death_test_style, "threadsafe"); });
}
