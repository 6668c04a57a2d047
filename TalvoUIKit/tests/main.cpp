#include "TalvoUIKit/TalvoUIKit.h"

#include "HVCoreUI/tests/support/UITestMain.h"

#include "HVCore/Localization/HVLocalizationCenter.h"
#include "HVCore/tests/ConsoleLog.h"

#include <QLocale>

#include <cstdlib>
#include <string>

namespace {

// The kit starts as in the application. Its views' texts are English in
// every run (tests of the German texts switch the language themselves);
// only the numbers follow the run's locale. Log entries go to standard
// output, where tests of logged lines capture them.
class KitStart final : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ConsoleLog::install();
        TalvoUIKit::initialize();
        HVLocalizationCenter::shared().setCurrentLocalizationIdentifier(QStringLiteral("en"));
    }
};

} // namespace

// The number fields show and read numbers in the current locale: American
// English, or German in the run under LC_ALL=de_DE.UTF-8 (the "de_DE."
// tests). Death tests start their child by re-running the program.
int main(int argc, char** argv)
{
    return runTestsUnderApplication(argc, argv, [] {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        const char* requested = std::getenv("LC_ALL");
        if (requested != nullptr && std::string(requested) == "de_DE.UTF-8")
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        else
            QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ::testing::AddGlobalTestEnvironment(new KitStart);
    });
}
