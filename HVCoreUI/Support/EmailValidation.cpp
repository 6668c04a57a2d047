#include "HVCoreUI/Support/EmailValidation.h"

#include "HVCore/Text/String+Validation.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

constexpr auto caseless = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

// The core rules' texts, and the test mailbox of the largest free-mail
// provider.
const QStringList& blockedFragments()
{
    static const QStringList fragments = HV::EmailRules::throwAwayTexts() << QStringLiteral("test@gmail.com");
    return fragments;
}

// Only ones at ones or at two large free-mail providers, a test mailbox at
// any single-word .com domain, and a local part of the first four digits.
const QList<QRegularExpression>& phonyPatterns()
{
    static const QList<QRegularExpression> patterns{
        QRegularExpression(QStringLiteral(R"(^1+@(?:1+|qq|16\d)\.com$)"), caseless),
        QRegularExpression(QStringLiteral(R"(^test@\w+\.com$)"), caseless),
        QRegularExpression(QStringLiteral(R"(^1234@)"), caseless),
    };
    return patterns;
}

} // namespace

EmailValidation::EmailValidation(QStringView email) : m_value(classify(email)) {}

EmailValidation::Value EmailValidation::classify(QStringView email)
{
    static const QRegularExpression shape(HV::EmailRules::shapePattern(), caseless);
    if (!shape.isValid() || !shape.match(email).hasMatch())
        return wrong;
    for (const QString& fragment : blockedFragments()) {
        if (email.contains(fragment, Qt::CaseInsensitive))
            return phony;
    }
    for (const QRegularExpression& pattern : phonyPatterns()) {
        if (pattern.isValid() && pattern.match(email).hasMatch())
            return phony;
    }
    return correct;
}
