#pragma once

#include <QStringView>

// How usable a reply address typed into the support form is: correct,
// wrong (not shaped like an address) or phony (shaped like one, but a
// placeholder, throw-away or joke address). Every test ignores letter case;
// the text is taken exactly as typed, without trimming.
class EmailValidation final
{
public:
    enum Value { correct, wrong, phony };

    // Classifies the address.
    explicit EmailValidation(QStringView email);
    constexpr EmailValidation(Value value) : m_value(value) {}

    constexpr Value value() const { return m_value; }
    constexpr bool operator==(const EmailValidation&) const = default;

private:
    static Value classify(QStringView email);

    Value m_value;
};
