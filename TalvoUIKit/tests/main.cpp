#include "HVCoreUI/tests/support/UITestMain.h"

int main(int argc, char** argv)
{
    return runTestsUnderApplication(argc, argv);
}
