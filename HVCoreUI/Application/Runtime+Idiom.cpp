/*
 * Converts idioms to and from their raw names and derives the platform name shown to users.
 */
#include "HVCoreUI/Application/Runtime+Idiom.h"

std::optional<RuntimeIdiom> RuntimeIdiom::fromRawValue(const QString& rawValue)
{
    // Compares against rawValue(), so both directions share one set of names. A new case must be
    // added to this list too, or its name is not found.
    for (const RuntimeIdiom idiom : {Case::macOS, Case::iOS, Case::iPadOS}) {
        if (idiom.rawValue() == rawValue)
            return idiom;
    }
    return std::nullopt;
}

QString RuntimeIdiom::rawValue() const
{
    switch (m_value) {
    case Case::macOS:
        return QStringLiteral("macOS");
    case Case::iOS:
        return QStringLiteral("iOS");
    case Case::iPadOS:
        return QStringLiteral("iPadOS");
    }
    return {};
}

namespace HV {

RuntimeIdiom idiom(const Runtime& runtime)
{
    return runtime.value() == Runtime::Case::iOS ? RuntimeIdiom::Case::iOS : RuntimeIdiom::Case::macOS;
}

QString platformName(const RuntimeIdiom& idiom)
{
    if (idiom.value() == RuntimeIdiom::Case::macOS)
        return QStringLiteral("Linux");
    return idiom.rawValue();
}

} // namespace HV
