#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the running distribution says of itself: the entries of
// os-release(5) (the first of /etc/os-release and /usr/lib/os-release that
// reads) and, on Debian and the systems made from it, the point release in
// /etc/debian_version. The files are read anew on every call; the tests
// hand in files of their own.
namespace SystemRelease {

inline const QStringList osReleaseFiles{QStringLiteral("/etc/os-release"), QStringLiteral("/usr/lib/os-release")};
inline const QString debianVersionFile = QStringLiteral("/etc/debian_version");

// The entry's value ("NAME", "VERSION_ID") without its quotes and escapes;
// none when the first file that reads has no such entry, or no file reads.
std::optional<QString> field(const QString& name, const QStringList& files = osReleaseFiles);

// The system's version as a text: VERSION_ID (the platform's product
// version where os-release has none), with the point release of the Debian
// version file when that names the same release ("12" and "12.11" give
// "12.11"; a codename such as "trixie/sid" adds nothing).
QString versionText(const QStringList& files = osReleaseFiles, const QString& debianVersion = debianVersionFile);

} // namespace SystemRelease
