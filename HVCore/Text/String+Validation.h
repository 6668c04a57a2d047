#pragma once

#include <QString>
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
