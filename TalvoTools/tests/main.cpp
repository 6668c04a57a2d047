#include "TalvoKit/TalvoKit.h"

#include "HVCore/tests/TestMain.h"

// The helper's parts run as in the helper: the kit opened read-only.
int main(int argc, char** argv)
{
    return runTestsUnderCoreApplication(argc, argv, [] {});
}
