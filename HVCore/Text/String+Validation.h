#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <concepts>

// A validator of text: its own verdict type and one operation that gives the
// verdict for a text.
template<typename Validator>
concept StringValidator = requires(const Validator& validator, QStringView text) {
    typename Validator::Result;
    { validator.validate(text) } -> std::same_as<typename Validator::Result>;
};

// Checks a contact e-mail address: malformed addresses are wrong, well-formed
// ones that are plainly invented or unattended are fake.
class EmailValidator final
{
public:
    enum class Result { correct = 0, wrong = 1, fake = 2 };

    Result validate(QStringView address) const;
};

namespace HV::EmailRules {

// The shape every usable address has: a local part of word characters,
// ".", "-", "_" or "+", "@", a domain of at least two characters, a dot and
// an ending of at least two word characters.
QString shapePattern();
// The texts that mark a well-shaped address as invented or unattended,
// found anywhere in it regardless of letter case.
QStringList throwAwayTexts();

} // namespace HV::EmailRules

namespace HV::StringValidator {

// The e-mail address check, to hand to HV::String::validate.
inline EmailValidator email()
{
    return EmailValidator();
}

} // namespace HV::StringValidator

namespace HV::String {

template<::StringValidator Validator>
typename Validator::Result validate(QStringView text, const Validator& validator)
{
    return validator.validate(text);
}

} // namespace HV::String
