#include "HVCore/Text/String+Validation.h"

#include <gtest/gtest.h>

TEST(EmailValidation, Verdicts)
{
    using Result = EmailValidator::Result;
    const struct
    {
        QString address;
        Result expected;
    } cases[] = {
        {QString(), Result::wrong},
        {QStringLiteral("no-at-sign.example.org"), Result::wrong},
        {QStringLiteral("anna@mail.c"), Result::wrong},        // one character after the last dot
        {QStringLiteral("anna lind@mail.se"), Result::wrong},   // a blank
        {QStringLiteral("anna@m.se"), Result::wrong},           // one character between "@" and the dot
        {QStringLiteral("anna@mailse"), Result::wrong},
        {QStringLiteral("@mail.se"), Result::wrong},
        {QStringLiteral("anna@mail.se"), Result::correct},
        {QStringLiteral("anna.lind+talvo@mail-box.co.uk"), Result::correct},
        {QStringLiteral("jürgen.größ@büro.de"), Result::correct},   // word characters are Unicode
        {QStringLiteral("support@halvard.io"), Result::correct},
        {QStringLiteral("anna@EXAMPLE.COM"), Result::fake},
        {QStringLiteral("NoReply@shop.se"), Result::fake},
        {QStringLiteral("qwertyuiop@mail.se"), Result::fake},
        {QStringLiteral("Test@Test.com"), Result::fake},
        {QStringLiteral("111@gmail.com"), Result::fake},
        {QStringLiteral("test@anything.com"), Result::fake},
        {QStringLiteral("test@gmail.co.uk"), Result::fake},
        {QStringLiteral("1234@mail.se"), Result::fake},
        {QStringLiteral("12345@mail.se"), Result::correct},
        {QStringLiteral("test@sub.mail.org"), Result::correct},  // not a single-label .com domain
        // The shape test comes first: malformed and throw-away is wrong.
        {QStringLiteral("asdf@x"), Result::wrong},
        {QStringLiteral("noreply @example.com"), Result::wrong},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(HV::String::validate(testCase.address, HV::StringValidator::email()), testCase.expected)
            << testCase.address.toStdString();
}
