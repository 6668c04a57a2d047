#include "HVCore/Text/String+Validation.h"

#include "HVCore/Logging/HVFatalError.h"

#include <QRegularExpression>

#include <array>

namespace {

QRegularExpression compiled(const QString& pattern)
{
    const QRegularExpression expression(pattern, QRegularExpression::UseUnicodePropertiesOption);
    if (!expression.isValid())
        HVFatalError(QStringLiteral("Unexpected error: the pattern ") + pattern + QStringLiteral(" does not compile: ")
                     + expression.errorString());
    return expression;
}

// Texts that mark an address as invented or unattended, found anywhere in it
// regardless of letter case: six words (two profanities, three keyboard runs,
// one for unmonitored senders), two domain names reserved for examples or
// plainly invented, one domain ending and thirteen complete addresses.
constexpr std::array<const char*, 22> throwAwayTexts{
    "fuck", "shit", "asdf", "qwert", "zxcvb", "noreply",
    "example.com", "domain.com",
    "@test.test",
    "test@test.com", "foo@bar.com", "john.doe@gmail.com", "jane.doe@gmail.com", "john@doe.com",
    "max@mustermann.de", "max.mustermann@gmail.com", "email@email.com", "mail@mail.com", "abc@abc.com",
    "xyz@xyz.com", "name@name.com", "user@user.com",
};

// Plainly invented mailboxes: only the digit one at mass-mail domains, a test
// mailbox at any single-label .com domain and at one large webmail provider,
// and a local part of the first four digits.
constexpr std::array<const char*, 4> throwAwayPatterns{
    R"(^1+@(gmail|yahoo|hotmail|outlook)\.com$)",
    R"(^test@\w+\.com$)",
    R"(^test@gmail\.)",
    R"(^1234@)",
};

} // namespace

QString HV::EmailRules::shapePattern()
{
    return QStringLiteral(R"(^[\w\.\-_+]{1,}@[\w\.-]{2,}\.\w{2,}$)");
}

QStringList HV::EmailRules::throwAwayTexts()
{
    QStringList texts;
    for (const char* text : ::throwAwayTexts)
        texts << QString::fromLatin1(text);
    return texts;
}

EmailValidator::Result EmailValidator::validate(QStringView address) const
{
    const QRegularExpression shape = compiled(HV::EmailRules::shapePattern());
    if (!shape.match(address).hasMatch())
        return Result::wrong;
    for (const char* text : throwAwayTexts) {
        if (address.contains(QLatin1StringView(text), Qt::CaseInsensitive))
            return Result::fake;
    }
    for (const char* pattern : throwAwayPatterns) {
        if (compiled(QString::fromLatin1(pattern)).match(address).hasMatch())
            return Result::fake;
    }
    return Result::correct;
}
