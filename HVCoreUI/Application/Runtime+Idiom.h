#pragma once

#include "HVCore/Application/Runtime.h"

#include <QHash>
#include <QString>

#include <optional>

// The user-interface idiom of a platform, a finer naming than the core's
// Runtime. Its raw value is the design's platform name; what the texts shown
// to users and the usage events write is platformName().
class RuntimeIdiom final
{
public:
    enum class Case { macOS, iOS, iPadOS };

    constexpr RuntimeIdiom(Case value) : m_value(value) {}

    // Exactly "macOS", "iOS" or "iPadOS", letter case included.
    static std::optional<RuntimeIdiom> fromRawValue(const QString& rawValue);

    Case value() const { return m_value; }
    QString rawValue() const;

    bool operator==(const RuntimeIdiom&) const = default;

private:
    Case m_value;
};

inline size_t qHash(const RuntimeIdiom& idiom, size_t seed = 0)
{
    return qHash(idiom.rawValue(), seed);
}

namespace HV {

// iOS runs the iOS idiom; everything else, this desktop included, the
// desktop idiom (macOS). iPadOS is reached only from its raw value.
RuntimeIdiom idiom(const Runtime& runtime);

// The name of the running system that launch notices and usage events
// write: "Linux" for the desktop idiom, the raw value otherwise.
QString platformName(const RuntimeIdiom& idiom);

} // namespace HV
