/*
 * Maps a runtime to its text and back through one switch, so parsing accepts exactly what
 * rawValue() writes, with case mattering.
 */
#include "HVCore/Application/Runtime.h"

std::optional<Runtime> Runtime::fromRawValue(const QString& rawValue)
{
    for (const Runtime runtime : allCases()) {
        if (runtime.rawValue() == rawValue)
            return runtime;
    }
    return std::nullopt;
}

QString Runtime::rawValue() const
{
    switch (m_value) {
    case Case::macOS:
        return QStringLiteral("macOS");
    case Case::iOS:
        return QStringLiteral("iOS");
    }
    return {};
}
