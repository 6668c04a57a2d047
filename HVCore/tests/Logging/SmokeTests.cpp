#include "HVCore/Logging/HVError.h"

#include <gtest/gtest.h>

// The smoke check: the library links and its error base carries its text.
TEST(Smoke, ErrorCarriesDescription)
{
    const HVError error(QStringLiteral("File moved or denied access."));
    EXPECT_EQ(error.errorDescription(), QStringLiteral("File moved or denied access."));
    EXPECT_STREQ(error.what(), "File moved or denied access.");
}
