/*
 * Runs the menu against a small made-up desktop whose players are shell scripts that record their
 * arguments. A test creates the desktop first, since it redirects the XDG variables, then builds a
 * menu for some files, lets it load and triggers an item. The recorded arguments show what a
 * started player really received. Application lists are kept from one menu to the next, even
 * between tests, so a test that needs its own desktop's players waits for a fresh load.
 */
#include "HVCoreUI/Controls/OpenWithMenu.h"

#include "HVCoreUI/Platform/ApplicationLauncher.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/tests/LogCapture.h"
#include "HVCore/tests/ScopedEnvironment.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A desktop of the test's own: two players alone in $XDG_DATA_DIRS, one claiming
// MP4 and QuickTime films, one MP4 only, each a script that writes its
// arguments, one a line each, to a file.
class FixtureDesktop final
{
public:
    // The variables are pointed into the temporary folder before the body creates anything there.
    // Both players run the same script and differ in their claimed types and in their field code,
    // %F or %U.
    FixtureDesktop()
        : m_dataDirs("XDG_DATA_DIRS", m_root.filePath(QStringLiteral("share"))),
          m_configDirs("XDG_CONFIG_DIRS", m_root.filePath(QStringLiteral("etc")))
    {
        QDir().mkpath(m_root.filePath(QStringLiteral("share/applications")));
        // The MIME types stay the system's: Qt finds them in $XDG_DATA_DIRS too.
        QFile::link(QStringLiteral("/usr/share/mime"), m_root.filePath(QStringLiteral("share/mime")));
        QDir().mkpath(m_root.filePath(QStringLiteral("files")));
        QFile script(m_root.filePath(QStringLiteral("record.sh")));
        script.open(QIODevice::WriteOnly);
        const QByteArray target = "'" + QFile::encodeName(argumentsFile()) + "'";
        // The arguments go to a ".part" file that is then renamed, so the final name appears only
        // once its content is complete. Without that, arguments() could see the file exist and
        // read half of it.
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > " + target + ".part && mv " + target + ".part " + target + "\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        writeEntry(QStringLiteral("beta-player.desktop"), "Beta Player", "video/mp4;video/quicktime;", "%F");
        writeEntry(QStringLiteral("alpha.desktop"), "alpha Viewer", "video/mp4;", "%U");
    }

    // With an empty exec the entry runs the recording script followed by field; otherwise exec is
    // the whole command line and field is ignored. An entry of the same name is overwritten.
    void writeEntry(const QString& name, const QByteArray& title, const QByteArray& types, const QByteArray& field,
                    const QByteArray& exec = {}) const
    {
        QFile file(m_root.filePath(QStringLiteral("share/applications/") + name));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write("[Desktop Entry]\nType=Application\nName=" + title + "\nIcon=video-x-generic\nMimeType=" + types + "\nExec="
                   + (exec.isEmpty() ? QFile::encodeName(m_root.filePath(QStringLiteral("record.sh"))) + " " + field : exec) + "\n");
    }
    QString entryPath(const QString& name) const { return m_root.filePath(QStringLiteral("share/applications/") + name); }
    // Creates the file, empty, as well as naming it; a file that already exists under that name is
    // truncated.
    QUrl file(const QString& name) const
    {
        const QString path = m_root.filePath(QStringLiteral("files/") + name);
        QFile(path).open(QIODevice::WriteOnly);
        return QUrl::fromLocalFile(path);
    }
    QString argumentsFile() const { return m_root.filePath(QStringLiteral("arguments.txt")); }
    // What the last started player was given; waits for it.
    QStringList arguments() const
    {
        // If no player writes the file in time, opening it below fails and the result is an empty
        // list.
        HV::Testing::waitUntil([this] { return QFileInfo::exists(argumentsFile()); }, 10000);
        QFile file(argumentsFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Removing the record makes the next call wait for the next player instead of reading this
        // one's arguments again.
        file.remove();
        return lines;
    }
    QString root() const { return m_root.path(); }

private:
    // Declared first because both variables are set from its path. Members are destroyed in
    // reverse, so the variables go before the folder is deleted.
    QTemporaryDir m_root;
    ScopedEnvironment m_dataDirs;
    ScopedEnvironment m_configDirs;
};

QStringList itemTitles(const QMenu& menu)
{
    QStringList titles;
    for (const QAction* action : menu.actions())
        titles.append(action->text());
    return titles;
}

// Returns the first item with exactly this text, or null when there is none.
QAction* item(QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

// The key is built from the last suffix of each name, each distinct suffix once, joined by dots.
// For a.mov, b.mp4 and c.mov that is "mov.mp4". Case counts, so a.MOV and b.mov give two parts,
// and a name without a suffix adds an empty part: notes with a.mov gives ".mov". No files and a
// single file without a suffix both give the empty key.
TEST(OpenWithMenu, ExtensionSetKey)
{
    struct Case
    {
        QStringList names;
        const char* key;
    };
    const Case cases[] = {
        {{QStringLiteral("a.mov"), QStringLiteral("b.mp4"), QStringLiteral("c.mov")}, "mov.mp4"},
        {{QStringLiteral("a.MOV"), QStringLiteral("b.mov")}, "MOV.mov"},
        {{QStringLiteral("b.mov")}, "mov"},
        {{QStringLiteral("notes")}, ""},
        {{QStringLiteral("notes"), QStringLiteral("a.mov")}, ".mov"},
        {{QStringLiteral("archive.tar.gz")}, "gz"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        QList<QUrl> urls;
        // These paths need not exist; the expected keys follow from the names alone.
        for (const QString& name : c.names)
            urls.append(QUrl::fromLocalFile(QStringLiteral("/files/") + name));
        EXPECT_EQ(OpenWithMenu::extensionSetKey(urls), QString::fromLatin1(c.key)) << c.key;
    }
}

TEST(OpenWithMenu, ListsTheApplicationsOfAllFilesAndOpensThemAll)
{
    FixtureDesktop desktop;
    const QList<QUrl> films{desktop.file(QStringLiteral("a.mov")), desktop.file(QStringLiteral("b.mp4"))};
    OpenWithMenu menu(QStringLiteral("Open Converted File With"), QStringLiteral("doc"), films);
    EXPECT_EQ(menu.title(), QStringLiteral("Open Converted File With"));
    // Building the menu does not load it: until it is shown it holds one disabled placeholder.
    EXPECT_FALSE(menu.didLoad());
    ASSERT_EQ(itemTitles(menu), QStringList{QStringLiteral("Loading...")});
    EXPECT_FALSE(menu.actions().constFirst()->isEnabled());

    // Nothing here calls load(), so showing the menu has to start it.
    menu.popup(QPoint(40, 40));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return menu.didLoad(); }));
    // "alpha Viewer" claims only MP4 and is still listed, so claiming one of the files is enough.
    // Its place is not that of a plain character sort of the titles, where "B" (66) comes before
    // "a" (97).
    EXPECT_EQ(itemTitles(menu), (QStringList{QStringLiteral("alpha Viewer"), QStringLiteral("Beta Player")}));
    for (const LoadedApps::App& app : menu.loadedApps()) {
        ASSERT_FALSE(app.icon.isNull()) << app.name.toStdString();
        EXPECT_EQ(app.icon.availableSizes(), QList<QSize>{QSize(16, 16)});
    }
    EXPECT_EQ(menu.loadedApps().value(1).url, QUrl::fromLocalFile(desktop.entryPath(QStringLiteral("beta-player.desktop"))));
    QTest::qWait(50);
    HV::Testing::saveScreenshot(&menu, QStringLiteral("OpenWithMenu-loaded"));

    // Every file goes to the chosen application, also the one it did not
    // claim, each as an argument of its own.
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(item(menu, QStringLiteral("Beta Player"))).center());
    // Beta Player's entry uses %F, so the arguments are compared as plain local paths, in the
    // order the files were given.
    EXPECT_EQ(desktop.arguments(), (QStringList{films[0].toLocalFile(), films[1].toLocalFile()}));

    // Files of the same kinds show the kept list at once.
    OpenWithMenu known(QStringLiteral("Open With"), QStringLiteral("doc"),
                       QList<QUrl>{desktop.file(QStringLiteral("c.mp4")), desktop.file(QStringLiteral("d.mov"))});
    // These files come as mp4 then mov, the reverse of the first menu's order, and still find its
    // list.
    EXPECT_TRUE(known.didLoad());
    EXPECT_EQ(itemTitles(known), (QStringList{QStringLiteral("alpha Viewer"), QStringLiteral("Beta Player")}));
    // It looks them up again when shown: a third player appears.
    desktop.writeEntry(QStringLiteral("gamma.desktop"), "Gamma", "video/quicktime;", "%F");
    known.load();
    // didLoad() is already true from the kept list, so it cannot tell when the new lookup ends;
    // the number of items can.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return known.actions().size() == 3; }));
    EXPECT_EQ(itemTitles(known).value(2), QStringLiteral("Gamma"));
}

// One file name holds quotes, spaces, $(...) and backticks. If a shell parsed it, the name would
// split into several arguments or the touch command would leave a file called x.
TEST(OpenWithMenu, FileNamesNeverReachAShell)
{
    FixtureDesktop desktop;
    const QString strange = QStringLiteral("it's a \"film\" $(touch x) `touch x`.mov");
    const QList<QUrl> files{desktop.file(strange), desktop.file(QStringLiteral("plain name.mp4"))};
    // Both players are run because their entries use different field codes, which reach the script
    // in different forms.
    for (const char* player : {"Beta Player", "alpha Viewer"}) {
        // The list kept from the test before names another desktop's
        // players: the fresh one is awaited.
        OpenWithMenu menu(QStringLiteral("Open With"), QStringLiteral("doc"), files);
        // The spy is connected before load() so that the signal cannot be missed.
        QSignalSpy loaded(&menu, &OpenWithMenu::appsLoaded);
        menu.load();
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return loaded.size() == 1; }));
        ASSERT_NE(item(menu, QString::fromLatin1(player)), nullptr);
        item(menu, QString::fromLatin1(player))->trigger();
        // %F gives paths and %U file URIs: each file one argument.
        const QStringList arguments = desktop.arguments();
        ASSERT_EQ(arguments.size(), 2) << player << " " << arguments.join(QLatin1Char('|')).toStdString();
        for (int index = 0; index < 2; ++index) {
            const QString given = arguments[index];
            // A URI is turned back into a path first, so one comparison serves both players and
            // also checks that the percent-encoding can be undone.
            EXPECT_EQ(given.startsWith(QStringLiteral("file:")) ? QUrl(given).toLocalFile() : given, files[index].toLocalFile())
                << player;
        }
    }
    // A relative "touch x" would write to the working directory of whatever ran it, so the likely
    // folders are each checked.
    for (const QString& folder : {desktop.root(), desktop.root() + QStringLiteral("/files"), QDir::currentPath(), QDir::homePath()})
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/x"))) << folder.toStdString();
}

TEST(OpenWithMenu, EmptyListsAndRefusedEntries)
{
    FixtureDesktop desktop;
    // No application claims the file, or there is no file: an empty menu
    // once loaded, not "Loading...".
    for (const QList<QUrl>& urls : {QList<QUrl>{desktop.file(QStringLiteral("notes.zzunknown"))}, QList<QUrl>{}}) {
        OpenWithMenu menu(QStringLiteral("Open With"), QStringLiteral("doc"), urls);
        menu.load();
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return menu.didLoad(); }));
        // didLoad() alone would not tell an empty result from a placeholder left behind, so the
        // items are checked too.
        EXPECT_TRUE(menu.actions().isEmpty());
    }

    // An Exec line that does not split is refused by the launcher, and
    // nothing runs.
    desktop.writeEntry(QStringLiteral("unbalanced.desktop"), "Unbalanced", "video/mp4;", {},
                       QFile::encodeName(desktop.root() + QStringLiteral("/record.sh")) + " \"%F");
    // Capturing starts before the launch so that its message is counted.
    LogCapture log;
    // Starts as true, so that the false expected below can only have been written by the
    // coroutine.
    bool started = true;
    // The lambda is a temporary that is gone once this statement ends, while its coroutine may
    // still be suspended. It therefore captures nothing and takes the entry and files by value,
    // which keeps them in the coroutine's frame. The pointer refers to a local of the test, which
    // must still exist when the coroutine resumes.
    [](QString entry, QStringList files, bool* started) -> QCoro::Task<> {
        auto opening = HV::ApplicationLauncher::open(entry, files);
        *started = co_await opening;
    }(desktop.entryPath(QStringLiteral("unbalanced.desktop")), {desktop.file(QStringLiteral("b.mp4")).toLocalFile()}, &started);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return log.count(QStringLiteral("Cannot open files with")) == 1; }, 10000));
    EXPECT_FALSE(started);
    EXPECT_TRUE(log.text().contains(QStringLiteral("exit status 1"))) << log.text().toStdString();
    // A player started by mistake would write its record a little later, so the test allows it
    // some time before checking that there is none.
    QTest::qWait(300);
    EXPECT_FALSE(QFileInfo::exists(desktop.argumentsFile()));
}
