/*
 * Writes desktop entries and association lists into a temporary folder, points DesktopApplications
 * at it and compares the names it returns for a MIME type, in order. Each test writes its files
 * first and only then makes the object. The expected lists show which source wins: defaults, then
 * additions, then what caches and entries say, less the removals. The last test also captures the
 * log to check that an unreadable file is reported once and does not spoil the rest.
 */
#include "HVCoreUI/Platform/DesktopApplications.h"

#include "HVCore/tests/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Two data folders and one configuration folder of the test's own.
class DesktopFolders final
{
public:
    // Creates missing parent folders and replaces a file that exists. The file closes as the
    // function returns, so its content is on disk for the next reader.
    void write(const QString& relativePath, const QByteArray& content) const
    {
        const QString path = m_root.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
    }
    // Builds the text of an application entry. An empty name leaves the Name line out altogether;
    // the types go in as given, with or without a closing semicolon. The extra text comes last,
    // still inside the [Desktop Entry] group, and must bring its own line ends.
    static QByteArray entry(const QByteArray& name, const QByteArray& types, const QByteArray& extra = {})
    {
        QByteArray text = "[Desktop Entry]\nType=Application\nExec=/bin/true %F\n";
        if (!name.isEmpty())
            text += "Name=" + name + "\n";
        return text + "MimeType=" + types + "\n" + extra;
    }
    QString path(const QString& relativePath) const { return m_root.filePath(relativePath); }
    // The order matters: home stands before system, so its entries win. The name "test" is what
    // makes test-mimeapps.list count in the first test.
    DesktopApplications::Folders folders(const QString& language = {}) const
    {
        return {{path(QStringLiteral("config"))}, {path(QStringLiteral("home")), path(QStringLiteral("system"))}, {QStringLiteral("test")}, language};
    }

private:
    // Deletes the whole tree when it goes, so this object must outlive the lookups made in its
    // folders.
    QTemporaryDir m_root;
};

QStringList names(const QList<DesktopApplications::Entry>& entries)
{
    QStringList result;
    for (const DesktopApplications::Entry& entry : entries)
        result.append(entry.displayName());
    return result;
}

// A name the MIME database does not know gives an invalid type, for which no applications are
// expected.
QMimeType type(const char* name)
{
    return QMimeDatabase().mimeTypeForName(QString::fromLatin1(name));
}

} // namespace

TEST(DesktopApplications, AssociationsInTheirOrder)
{
    DesktopFolders desktop;
    desktop.write(QStringLiteral("system/applications/a.desktop"), DesktopFolders::entry("A", "video/mp4;"));
    desktop.write(QStringLiteral("system/applications/b.desktop"), DesktopFolders::entry("B", "video/mp4;video/quicktime"));
    desktop.write(QStringLiteral("system/applications/c.desktop"), DesktopFolders::entry("C", "image/png;"));
    // The subfolder becomes part of the identifier: kde/d.desktop is named kde-d.desktop in the
    // defaults below. Its own type list is empty, so only that default links it to video/mp4.
    desktop.write(QStringLiteral("system/applications/kde/d.desktop"), DesktopFolders::entry("D", ""));
    desktop.write(QStringLiteral("system/applications/e.desktop"), DesktopFolders::entry("E", "video/mp4"));
    // The cache names an entry whose own list does not.
    desktop.write(QStringLiteral("system/applications/mimeinfo.cache"), "[MIME Cache]\nvideo/mp4=c.desktop;\n");
    // The user's defaults and additions come first; a removal hides an
    // association the entries make, and the desktop's own list counts.
    desktop.write(QStringLiteral("config/mimeapps.list"),
                  "[Default Applications]\nvideo/mp4=kde-d.desktop;missing.desktop\n"
                  "[Removed Associations]\nvideo/mp4=e.desktop;\n");
    desktop.write(QStringLiteral("config/test-mimeapps.list"), "[Added Associations]\nvideo/mp4=b.desktop;\n");
    const DesktopApplications applications(desktop.folders());
    // D is the default, and missing.desktop is passed over as no such entry exists. B follows as
    // an addition and appears once although its own list names the type too. C, known from the
    // cache, precedes A, known from its own list; E is removed.
    EXPECT_EQ(names(applications.applicationsForType(type("video/mp4"))),
              (QStringList{QStringLiteral("D"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
    // The defaults, additions and removals above name only video/mp4, so B's own list decides
    // here.
    EXPECT_EQ(names(applications.applicationsForType(type("video/quicktime"))), QStringList{QStringLiteral("B")});
    EXPECT_TRUE(applications.applicationsForType(type("audio/flac")).isEmpty());
    EXPECT_TRUE(applications.applicationsForType(QMimeType()).isEmpty());
    // By the file's name when it does not exist.
    EXPECT_EQ(names(applications.applicationsForFile(desktop.path(QStringLiteral("clip.mov")))), QStringList{QStringLiteral("B")});
}

TEST(DesktopApplications, TypesInheritTheApplicationsOfTheirParents)
{
    DesktopFolders desktop;
    desktop.write(QStringLiteral("system/applications/editor.desktop"), DesktopFolders::entry("Editor", "text/plain;"));
    desktop.write(QStringLiteral("system/applications/subtitles.desktop"), DesktopFolders::entry("Subtitles", "application/x-subrip;"));
    const DesktopApplications applications(desktop.folders());
    // SubRip is a kind of plain text in the MIME database. The application for the type itself
    // comes first, then the one that names only text/plain.
    EXPECT_EQ(names(applications.applicationsForType(type("application/x-subrip"))),
              (QStringList{QStringLiteral("Subtitles"), QStringLiteral("Editor")}));
}

TEST(DesktopApplications, EntriesNamesAndBrokenFiles)
{
    DesktopFolders desktop;
    // The first folder's entry of an identifier wins; a hidden one hides the
    // others, as does one whose program is missing.
    desktop.write(QStringLiteral("home/applications/shadowed.desktop"), DesktopFolders::entry("Mine", "audio/flac"));
    desktop.write(QStringLiteral("system/applications/shadowed.desktop"), DesktopFolders::entry("System's", "audio/flac"));
    // Carries the same identifier as the system entry below. Being hidden, it must take that one
    // away as well, not let it show through.
    desktop.write(QStringLiteral("home/applications/removed.desktop"), DesktopFolders::entry("Removed", "audio/flac", "Hidden=true\n"));
    desktop.write(QStringLiteral("system/applications/removed.desktop"), DesktopFolders::entry("Removed", "audio/flac"));
    desktop.write(QStringLiteral("system/applications/uninstalled.desktop"),
                  DesktopFolders::entry("Gone", "audio/flac", "TryExec=no-such-program-here\n"));
    desktop.write(QStringLiteral("system/applications/link.desktop"), "[Desktop Entry]\nType=Link\nURL=https://example.com\nName=Link\nMimeType=audio/flac\n");
    desktop.write(QStringLiteral("system/applications/unnamed.desktop"), DesktopFolders::entry("", "audio/flac"));
    // The language asked for is de_DE, and the key for plain "de" must match it, so the entry is
    // shown as "Abspieler".
    desktop.write(QStringLiteral("system/applications/german.desktop"),
                  DesktopFolders::entry("Player", "audio/flac", "Name[de]=Abspieler\nIcon=audio-x-generic\n"));
    desktop.write(QStringLiteral("system/applications/escaped.desktop"), DesktopFolders::entry("Tab\\sand\\\\Co", "audio/flac"));
    desktop.write(QStringLiteral("system/applications/broken.desktop"), "[Desktop Entry]\nName=Broken\nthis is no entry\nMimeType=audio/flac\n");
    desktop.write(QStringLiteral("system/applications/nogroup.desktop"), "[Something Else]\nName=No group\nMimeType=audio/flac\n");
    // The default would put unnamed.desktop first, but the third line is malformed and the whole
    // list is dropped, so that entry stays last in the result.
    desktop.write(QStringLiteral("config/mimeapps.list"), "[Default Applications]\naudio/flac=unnamed.desktop\n{broken\n");

    // Must exist before the applications object is made, or messages logged while it reads the
    // files would be missed.
    LogCapture log;
    const DesktopApplications applications(desktop.folders(QStringLiteral("de_DE")));
    const QList<DesktopApplications::Entry> entries = applications.applicationsForType(type("audio/flac"));
    // Home's entry leads, then the system folder's in the order of their file names: escaped,
    // german, unnamed. The last has no Name and shows its file name instead.
    EXPECT_EQ(names(entries), (QStringList{QStringLiteral("Mine"), QStringLiteral("Tab and\\Co"), QStringLiteral("Abspieler"),
                                           QStringLiteral("unnamed.desktop")}));
    // Index 2 is the german entry. value() returns an empty entry when the list is too short, so
    // the check fails without reading past the end.
    EXPECT_EQ(entries.value(2).iconName, QStringLiteral("audio-x-generic"));
    EXPECT_EQ(entries.value(2).path, desktop.path(QStringLiteral("system/applications/german.desktop")));
    // Broken files are skipped with a line each; the broken list's defaults
    // count for nothing.
    EXPECT_EQ(log.count(QStringLiteral("broken.desktop: line 3 is not an entry")), 1);
    EXPECT_EQ(log.count(QStringLiteral("nogroup.desktop: it has no [Desktop Entry] group first")), 1);
    EXPECT_EQ(log.count(QStringLiteral("mimeapps.list: line 3 is not an entry")), 1);
}
