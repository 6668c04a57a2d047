/*
 * Feeds SystemRelease small files from a temporary folder, so the results do not hang on the
 * machine's own release files; only the case without VERSION_ID expects what QSysInfo reports
 * here. One test goes from a list of os-release files and a Debian version file to the version
 * text, the other reads single fields and checks their unquoting.
 */
#include "HVCore/System/SystemRelease.h"

#include "HVCore/Application/Version.h"

#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A folder of release files written as the distributions write them.
class ReleaseFiles final
{
public:
    // Writing a name again replaces the file. It is closed, and its text flushed, when the local
    // QFile goes at return, so the path can be read at once.
    QString write(const QString& name, const QByteArray& text)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    // Stays without a file as long as no test writes one under this name.
    QString missing() const { return m_folder.filePath(QStringLiteral("missing")); }

private:
    QTemporaryDir m_folder;
};

const QByteArray debian12 = "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
                            "VERSION_ID=\"12\"\nVERSION=\"12 (bookworm)\"\nVERSION_CODENAME=bookworm\nID=debian\n";

} // namespace

// VERSION_ID with the Debian point release where that file names the same
// release; the platform's product version where os-release has none.
TEST(SystemRelease, TheVersionIsTheReleaseWithItsPointRelease)
{
    ReleaseFiles files;
    const QString debian = files.write(QStringLiteral("debian-os-release"), debian12);
    const QString ubuntu = files.write(QStringLiteral("ubuntu-os-release"),
                                       "NAME=\"Ubuntu\"\nVERSION_ID=\"22.04\"\nVERSION=\"22.04.4 LTS (Jammy Jellyfish)\"\n");
    const QString fedora = files.write(QStringLiteral("fedora-os-release"), "NAME='Fedora Linux'\nVERSION_ID=40\n");
    const QString testing = files.write(QStringLiteral("testing-os-release"),
                                        "PRETTY_NAME=\"Debian GNU/Linux trixie/sid\"\nNAME=\"Debian GNU/Linux\"\n");
    // "12.11" belongs to VERSION_ID 12 and refines it. "11.9" below is of another release and
    // "bookworm/sid" holds no number, so with those VERSION_ID stands alone.
    const QString point = files.write(QStringLiteral("point"), "12.11\n");
    const QString codename = files.write(QStringLiteral("codename"), "bookworm/sid\n");
    const QString otherRelease = files.write(QStringLiteral("other"), "11.9\n");
    const struct
    {
        const char* name;
        QStringList osRelease;
        QString debianVersion;
        QString text;
    } cases[] = {
        {"Debian with its point release", {debian}, point, "12.11"},
        {"Debian without the version file", {debian}, files.missing(), "12"},
        {"a version file of another release", {debian}, otherRelease, "12"},
        {"Ubuntu, whose version file names a codename", {ubuntu}, codename, "22.04"},
        {"single quotes, no version file", {fedora}, files.missing(), "40"},
        {"the second file when the first is missing", {files.missing(), debian}, point, "12.11"},
        {"no VERSION_ID", {testing}, codename, QSysInfo::productVersion()},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(SystemRelease::versionText(entry.osRelease, entry.debianVersion), entry.text);
    }
    // Version fills the absent third part with 0.
    EXPECT_EQ(Version(SystemRelease::versionText({debian}, point)).versionString(), QStringLiteral("12.11.0"));
}

// Values lose their quotes and escapes; the first file that reads is the
// system's, even without the entry.
TEST(SystemRelease, FieldsAreReadAsOsReleaseWritesThem)
{
    ReleaseFiles files;
    const QString quoted = files.write(QStringLiteral("quoted"),
                                       "# a comment\nNAME=\"Say \\\"hi\\\" \\\\ \\$HOME\"\nID=plain\nEMPTY=\"\"\n");
    const QString debian = files.write(QStringLiteral("debian"), debian12);
    EXPECT_EQ(SystemRelease::field(QStringLiteral("NAME"), {quoted}), QStringLiteral("Say \"hi\" \\ $HOME"));
    EXPECT_EQ(SystemRelease::field(QStringLiteral("ID"), {quoted}), QStringLiteral("plain"));
    EXPECT_EQ(SystemRelease::field(QStringLiteral("EMPTY"), {quoted}), QString());
    // Going on to the second file would give "12" here.
    EXPECT_EQ(SystemRelease::field(QStringLiteral("VERSION_ID"), {quoted, debian}), std::nullopt);
    EXPECT_EQ(SystemRelease::field(QStringLiteral("NAME"), {files.missing()}), std::nullopt);
    // VERSION_ID stands before VERSION in this text, so matching only the start of a line would
    // give "12"; the whole key has to match.
    EXPECT_EQ(SystemRelease::field(QStringLiteral("VERSION"), {debian}), QStringLiteral("12 (bookworm)"));
}
