#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariantMap>

#include <compare>
#include <optional>

// A three-part version number with lenient parsing, ordering and a stored
// form.
class Version final
{
public:
    Version() = default;
    Version(qint64 major, qint64 minor, qint64 patch) : m_major(major), m_minor(minor), m_patch(patch) {}

    // Reads "1", "1.2" or "1.2.3"; each part is read leniently as an integer
    // (its leading digits, else 0). A text of more than three parts, as a
    // published version may be, keeps its first three.
    explicit Version(const QString& versionString);

    qint64 major() const { return m_major; }
    qint64 minor() const { return m_minor; }
    qint64 patch() const { return m_patch; }

    // Always all three numbers: "1.2.0" for a version read from "1.2".
    QString versionString() const;

    auto operator<=>(const Version&) const = default;

    // The stored form: "major", "minor" and "patch" integers, all required.
    QVariantMap toVariantMap() const;
    static std::optional<Version> fromVariantMap(const QVariantMap& map);
    // The same form for a settings key of a version (TypedKey<Version>):
    // decoding throws PropertyListDecodingError for anything that is not
    // such a dictionary, so that a damaged entry reads as the key's default.
    QVariant encodedPropertyList() const { return toVariantMap(); }
    static Version decodedFromPropertyList(const QVariant& encoded);

    // The application's version, read once.
    static Version current();
    // The running system's version (the distribution's release), read anew.
    static Version currentOS();
    // Whether the running system is a prerelease of the next major version;
    // computed once. The build records no platform version on this system,
    // so it is false unless the build names one.
    static bool isCurrentOSPrerelease();
    // The rule behind it: between 1 June and 20 September of the year
    // (exclusive), a system x.0.0 newer in its major number than the platform
    // the application was built against.
    static bool isPrerelease(const QDateTime& now, const Version& system, const std::optional<QString>& builtPlatform);

private:
    qint64 m_major = 0;
    qint64 m_minor = 0;
    qint64 m_patch = 0;
};

inline size_t qHash(const Version& version, size_t seed = 0)
{
    return qHashMulti(seed, version.major(), version.minor(), version.patch());
}
