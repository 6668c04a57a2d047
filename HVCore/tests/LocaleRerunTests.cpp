#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

// The text and number tests run a second time under a German locale, whose
// decimal separator is ",". Make sure that run really has that locale, so a
// locale that failed to load cannot pass unnoticed.
TEST(LocaleRerun, GermanLocaleIsActiveWhenAsked)
{
    const char* requested = std::getenv("LC_ALL");
    if (!requested || std::string(requested) != "de_DE.UTF-8")
        GTEST_SKIP() << "Not the German run";
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(QLocale::system().decimalPoint(), QStringLiteral(","));
}
