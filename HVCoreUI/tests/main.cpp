#include "HVCore/tests/TestMain.h"

int main(int argc, char** argv)
{
    return runTestsUnderCoreApplication(argc, argv);
}
