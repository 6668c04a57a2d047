#pragma once

#include "HVCore/Localization/LabeledValue.h"

#include <QList>
#include <QString>

#include <optional>

// The platform idiom the program runs in, offered to pickers and reports.
class Runtime final
{
public:
    enum class Case { macOS, iOS };

    constexpr Runtime(Case value) : m_value(value) {}

    // The desktop idiom, also on this system.
    static Runtime current() { return Case::macOS; }
    static QList<Runtime> allCases() { return {Case::macOS, Case::iOS}; }
    // Exactly "macOS" or "iOS".
    static std::optional<Runtime> fromRawValue(const QString& rawValue);

    Case value() const { return m_value; }
    QString rawValue() const;
    QString label() const { return rawValue(); }
    QString id() const { return rawValue(); }
    bool isPrivate() const { return false; }

    bool operator==(const Runtime&) const = default;

private:
    Case m_value;
};

static_assert(LabeledEnum<Runtime>);
