#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace HV {

// An operating-system version: major, minor and patch numbers.
struct OperatingSystemVersion final
{
    qint64 majorVersion = 0;
    qint64 minorVersion = 0;
    qint64 patchVersion = 0;

    constexpr OperatingSystemVersion() = default;
    constexpr OperatingSystemVersion(qint64 major, qint64 minor, qint64 patch = 0)
        : majorVersion(major), minorVersion(minor), patchVersion(patch)
    {
    }

    static constexpr OperatingSystemVersion bigSur() { return {11, 0, 0}; }
    static constexpr OperatingSystemVersion monterey() { return {12, 0, 0}; }
    static constexpr OperatingSystemVersion ventura() { return {13, 0, 0}; }

    bool operator==(const OperatingSystemVersion&) const = default;

    // Always three parts: "11.0.0".
    QString versionString() const;

    // Whether this version is the first release (x.0.0) of a system whose
    // major number is newer than the platform version the program was built
    // for ("DTPlatformVersion" of the running program's information
    // dictionary). Logs and gives false when that entry is missing or has
    // not two or three parts; logs and gives true when its major or minor
    // part is not an integer.
    bool isFutureBetaVersion() const;

    // The same decision with the information dictionary given (absent when
    // the program has none).
    bool isFutureBetaVersion(const std::optional<QVariantMap>& informationDictionary) const;
};

} // namespace HV
