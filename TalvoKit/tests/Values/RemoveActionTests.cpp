/*
 * Tests what is done with an original file: moved to the Trash, deleted, or moved to a chosen
 * folder, and how that choice is stored as JSON and compared. The file tests use a fixture that
 * redirects HOME and XDG_DATA_HOME, so the Trash they fill lies in a temporary folder. A table of
 * cases then prepares usable and unusable Trash folders, some on a mounted volume, and checks both
 * the outcome and the words of the error. Cases that need rights this process lacks are reported
 * and skipped.
 */
#include "TalvoKit/Values/CodingError.h"
#include "TalvoKit/Values/FileOperationError.h"
#include "TalvoKit/Values/RemoveAction.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives the path back so that a file can be made and named in one expression. An existing file is
// overwritten. A failed open is reported but does not end the test.
QString writeFile(const QString& path, const QByteArray& contents = "original")
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    return path;
}

// Points the home folder and the freedesktop data folder into a temporary
// folder for the life of the fixture.
class RemoveActionFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_savedHome = qgetenv("HOME");
        m_savedDataHome = qgetenv("XDG_DATA_HOME");
        // qgetenv gives an empty array for an unset variable as well as for an empty one. This
        // flag keeps them apart, so that TearDown can unset the variable instead of leaving it
        // empty.
        m_hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        QDir(m_folder.path()).mkpath("home/.local/share");
        // The environment belongs to the whole process: the change reaches Qt and child programs,
        // and would reach later tests if TearDown did not put it back.
        qputenv("HOME", m_folder.filePath("home").toUtf8());
        qputenv("XDG_DATA_HOME", dataHome().toUtf8());
    }
    void TearDown() override
    {
        qputenv("HOME", m_savedHome);
        if (m_hadDataHome)
            qputenv("XDG_DATA_HOME", m_savedDataHome);
        else
            qunsetenv("XDG_DATA_HOME");
    }

    QString dataHome() const { return m_folder.filePath("home/.local/share"); }
    QString path(const QString& name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
    QByteArray m_savedHome;
    QByteArray m_savedDataHome;
    bool m_hadDataHome = false;
};

} // namespace

TEST_F(RemoveActionFiles, MovesToTheTrashUnderTheDataHome)
{
    const QString file = writeFile(path("clip.mov"));
    RemoveAction::moveToTrash().perform(QUrl::fromLocalFile(file));
    EXPECT_FALSE(QFile::exists(file));
    // The freedesktop Trash keeps the file itself under files and a note of its origin under info,
    // with the same name plus .trashinfo.
    EXPECT_TRUE(QFile::exists(dataHome() + "/Trash/files/clip.mov"));
    EXPECT_TRUE(QFile::exists(dataHome() + "/Trash/info/clip.mov.trashinfo"));

    // The file is already gone, so a second attempt must throw and not pass for a success.
    EXPECT_THROW(RemoveAction::moveToTrash().perform(QUrl::fromLocalFile(file)), FileOperationError);
}

namespace {

// The other user of the tests that need one.
constexpr uid_t nobody = 65534;

// True only when the program ended by itself with code 0 within 30 seconds. One that cannot be
// started gives false too, since there is nothing to wait for.
bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A file that cannot be read gives an empty array, which matches none of the contents the tests
// expect, so the comparison fails there.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The mask keeps the permission, set-id and sticky bits and drops the file type. A failed stat
// gives 0, which cannot be taken for the 0700 expected below.
mode_t modeOf(const QString& path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

// What a case set up, undone when it ends: mounts, modes.
class Undo final
{
public:
    // Steps run last added first, so that what was set up on top is undone before what lies under
    // it. As this is a destructor, it also runs when a case ends through continue or a failed
    // assertion.
    ~Undo()
    {
        for (auto step = m_steps.rbegin(); step != m_steps.rend(); ++step)
            (*step)();
    }
    void add(std::function<void()> step) { m_steps.push_back(std::move(step)); }

private:
    std::vector<std::function<void()>> m_steps;
};

// A volume of its own at the folder (a small tmpfs), read-only or not;
// false where this process may not mount one.
bool mountVolume(const QString& folder, bool readOnly, Undo& undo)
{
    if (::geteuid() != 0)
        return false;
    const QString options = readOnly ? QStringLiteral("ro,size=1m") : QStringLiteral("size=4m");
    const QStringList arguments{QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), options,
                                QStringLiteral("tmpfs"), folder};
    // Root may be refused as well, in a container for example, so the exit code decides and not
    // the user id alone.
    if (!run(QStringLiteral("/bin/mount"), arguments))
        return false;
    // Added only once the mount has worked, so nothing is unmounted that was not mounted here. The
    // folder is captured by value because the step runs after this function has returned.
    undo.add([folder] { run(QStringLiteral("/bin/umount"), {folder}); });
    return true;
}

// The folder such that this process cannot write in it: its mode for a
// user, a read-only volume over it for root (whom no mode stops).
bool makeReadOnly(const QString& folder, Undo& undo)
{
    // 0500 lets the owner list and enter the folder but not write in it. The old mode is read
    // before the change and put back later, as the folder could not be emptied for the next case
    // otherwise.
    if (::geteuid() != 0) {
        const mode_t mode = modeOf(folder);
        undo.add([folder, mode] { ::chmod(QFile::encodeName(folder).constData(), mode); });
        return ::chmod(QFile::encodeName(folder).constData(), 0500) == 0;
    }
    return mountVolume(folder, true, undo);
}

// Giving a folder away takes root; for other users this is false and the case is skipped. Only the
// folder itself changes hands, not what is in it.
bool giveToNobody(const QString& folder)
{
    return ::geteuid() == 0 && ::chown(QFile::encodeName(folder).constData(), nobody, nobody) == 0;
}

} // namespace

// The Trash is used only when its folders are folders of the user's own that
// the user may write in, on the file's volume: at home (made when missing)
// or, for a file on another volume, that volume's .Trash-$uid. Otherwise the
// original stays where it was, unchanged, and the error says why, naming the
// folder; nothing is made in the working folder (where Qt puts a Trash it
// cannot find).
TEST_F(RemoveActionFiles, AnOriginalGoesOnlyIntoATrashOfTheUsersOwn)
{
    const QString user = QString::number(::getuid());
    const QString volume = path("volume");
    const QString homeTrash = dataHome() + "/Trash";
    const QString volumeTrash = volume + "/.Trash-" + user;
    // What the system says of a folder made read-only (below).
    const QString notWritable = QString::fromLocal8Bit(std::strerror(::geteuid() == 0 ? EROFS : EACCES));
    struct Case
    {
        const char* what;
        // Puts the file on a volume mounted for the case, where the volume's own Trash is expected
        // in place of the one at home.
        bool onTheVolume;
        // Sets the case up; false when this process cannot (said, skipped).
        std::function<bool(Undo&)> setUp;
        // The Trash that takes the file, or none; the words of the error.
        QString trash;
        // Compared with the start of the error only, after the words common to all refusals. It
        // stays empty where a Trash takes the file.
        QString said;
    };
    // An empty trash marks a case that must be refused. The first case makes only the Trash folder
    // itself, so the move has to add files and info; the second takes away the data folder as
    // well, so the move has to make the whole path. The set-up functions capture the paths above
    // by reference and are run in the loop below.
    const QList<Case> cases = {
        {"a Trash of the user's own", false,
         [&](Undo&) { return ::mkdir(QFile::encodeName(homeTrash).constData(), 0700) == 0; }, homeTrash, {}},
        {"a Trash that is missing, and the data folder too, made", false,
         [&](Undo&) { return QDir(dataHome()).removeRecursively(); }, homeTrash, {}},
        {"a plain file at Trash", false, [&](Undo&) { writeFile(homeTrash); return true; }, {},
         "“" + homeTrash + "” is not a folder."},
        {"Trash a link elsewhere", false,
         [&](Undo&) { return QDir().mkpath(path("elsewhere")) && QFile::link(path("elsewhere"), homeTrash); }, {},
         "“" + homeTrash + "” is a link, not a folder of your own."},
        {"files/ another user's", false,
         [&](Undo&) { return QDir().mkpath(homeTrash + "/files") && giveToNobody(homeTrash + "/files"); }, {},
         "“" + homeTrash + "/files” belongs to another user."},
        {"files/ not writable", false,
         [&](Undo& undo) { return QDir().mkpath(homeTrash + "/files") && makeReadOnly(homeTrash + "/files", undo); },
         {}, "“" + homeTrash + "/files” cannot be written to: " + notWritable},
        {"the data folder read-only", false, [&](Undo& undo) { return makeReadOnly(dataHome(), undo); }, {},
         "the Trash folder “" + homeTrash + "” cannot be made: "
             + notWritable},
        {"another volume, its Trash made", true, [](Undo&) { return true; }, volumeTrash, {}},
        {"another volume, its Trash a link elsewhere", true,
         [&](Undo&) { return QDir().mkpath(path("elsewhere")) && QFile::link(path("elsewhere"), volumeTrash); }, {},
         "“" + volumeTrash + "” is a link, not a folder of your own."},
        {"another volume, its Trash another user's", true,
         [&](Undo&) { return QDir().mkpath(volumeTrash) && giveToNobody(volumeTrash); }, {},
         "“" + volumeTrash + "” belongs to another user."},
    };
    // Qt's Trash of last resort is the working folder: it is watched.
    const QString working = path("working");
    ASSERT_TRUE(QDir().mkpath(working));
    const QString previousWorking = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working));
    // Runs on every way out, including a failed assertion, so that later tests do not start in a
    // folder the fixture has removed.
    const auto restoreWorking = qScopeGuard([&] { QDir::setCurrent(previousWorking); });

    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // Every case starts from empty folders. remove deals with a plain file or link at the
        // path, removeRecursively with a folder and its contents.
        for (const QString& made : {dataHome(), path("elsewhere"), path("in"), volume}) {
            QFile::remove(made);
            QDir(made).removeRecursively();
        }
        ASSERT_TRUE(QDir().mkpath(dataHome()) && QDir().mkpath(path("in")) && QDir().mkpath(volume));
        // Belongs to one round of the loop: its steps unmount volumes and restore modes at the end
        // of the round, before the next one clears the folders.
        Undo undo;
        // The volume has to be mounted before setUp runs, because setUp makes the volume's Trash
        // inside it; a later mount would cover that Trash.
        if (testCase.onTheVolume && !mountVolume(volume, false, undo)) {
            std::cout << "Skipped \"" << testCase.what << "\": this process cannot mount a volume of its own.\n";
            continue;
        }
        if (!testCase.setUp(undo)) {
            std::cout << "Skipped \"" << testCase.what << "\": this process cannot set it up (not root).\n";
            continue;
        }
        // The folder in lies in the same temporary folder as the data home, so such a file belongs
        // in the home Trash.
        const QString file = writeFile((testCase.onTheVolume ? volume : path("in")) + "/clip.mov");
        // Both ways out are held against the case: a normal return needs an expected Trash and an
        // error needs none, so neither a silent failure nor an unexpected refusal passes.
        try {
            RemoveAction::moveToTrash().perform(QUrl::fromLocalFile(file));
            EXPECT_FALSE(testCase.trash.isEmpty()) << "trashed";
        } catch (const FileOperationError& error) {
            EXPECT_TRUE(testCase.trash.isEmpty()) << error.errorDescription().toStdString();
            const QString said = "“clip.mov” couldn't be moved to the Trash: " + testCase.said;
            EXPECT_TRUE(error.errorDescription().startsWith(said)) << error.errorDescription().toStdString();
        }
        EXPECT_TRUE(QDir(working).isEmpty())
            << QDir(working).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(' ').toStdString();
        if (testCase.trash.isEmpty()) {
            EXPECT_EQ(contents(file), "original");
            continue;
        }
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_EQ(contents(testCase.trash + "/files/clip.mov"), "original");
        EXPECT_TRUE(contents(testCase.trash + "/info/clip.mov.trashinfo").startsWith("[Trash Info]\n"));
        // The move itself makes files and info in each case that succeeds. Mode 0700 keeps other
        // users out of what has been trashed.
        for (const QString& folder : {testCase.trash, testCase.trash + "/files", testCase.trash + "/info"})
            EXPECT_EQ(modeOf(folder), mode_t(0700)) << folder.toStdString();
    }
}

TEST_F(RemoveActionFiles, DeletesAtOnce)
{
    const QString file = writeFile(path("clip.mov"));
    RemoveAction::deleteFile().perform(QUrl::fromLocalFile(file));
    EXPECT_FALSE(QFile::exists(file));
    // Deleting does not go by way of the Trash, so not even its folder may appear.
    EXPECT_FALSE(QDir(dataHome() + "/Trash").exists());
    EXPECT_THROW(RemoveAction::deleteFile().perform(QUrl::fromLocalFile(file)), FileOperationError);
}

TEST_F(RemoveActionFiles, MovesIntoAFolderButNeverOntoAnExistingName)
{
    QDir().mkpath(path("done"));
    // This folder URL has no trailing slash, and the file must still land inside done under its
    // own name.
    const QUrl folder = QUrl::fromLocalFile(path("done"));
    const QString file = writeFile(path("clip.mov"));
    RemoveAction::customMove(folder).perform(QUrl::fromLocalFile(file));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(QFile::exists(path("done/clip.mov")));

    // Another file of the same name stays where it is; nothing is replaced.
    writeFile(path("clip.mov"), "second");
    // Caught by hand and not with EXPECT_THROW because the message is looked at too: it has to
    // name the file.
    try {
        RemoveAction::customMove(folder).perform(QUrl::fromLocalFile(path("clip.mov")));
        ADD_FAILURE() << "moved onto an existing name";
    } catch (const FileOperationError& error) {
        EXPECT_TRUE(error.errorDescription().contains("clip.mov"));
    }
    // Both files are read: "second" at the source and "original" at the target rule out a
    // replacement as well as a move that failed halfway.
    QFile original(path("clip.mov"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), "second");
    QFile moved(path("done/clip.mov"));
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), "original");

    // A folder that does not exist.
    EXPECT_THROW(RemoveAction::customMove(QUrl::fromLocalFile(path("missing"))).perform(QUrl::fromLocalFile(path("clip.mov"))),
                 FileOperationError);
    // A target folder that does not exist is an error, and the original must outlast it.
    EXPECT_TRUE(QFile::exists(path("clip.mov")));
}

TEST(RemoveAction, EveryCaseRoundTripsThroughJSON)
{
    const RemoveAction actions[] = {RemoveAction::moveToTrash(), RemoveAction::deleteFile(),
                                    RemoveAction::customMove(QUrl::fromLocalFile("/media/Done folder/"))};
    for (const RemoveAction& action : actions)
        EXPECT_TRUE(RemoveAction::fromJSONData(action.jsonData()) == action) << action.jsonData().toStdString();
    EXPECT_EQ(RemoveAction::moveToTrash().jsonData(), R"({"moveToTrash":{}})");
    EXPECT_EQ(RemoveAction::deleteFile().jsonData(), R"({"delete":{}})");
    // The exact text is checked because it is the stored form: the folder sits under the key _0 as
    // a percent-encoded URL, so the space in its name becomes %20. The line below makes sure the
    // space comes back.
    EXPECT_EQ(actions[2].jsonData(), R"({"customMove":{"_0":"file:///media/Done%20folder/"}})");
    EXPECT_EQ(RemoveAction::fromJSONData(actions[2].jsonData()).folder(), QUrl::fromLocalFile("/media/Done folder/"));
}

TEST(RemoveAction, DecodingRefusesWhatIsNotExactlyOneCase)
{
    struct Case
    {
        const char* json;
        std::optional<RemoveAction::Kind> kind;
        // Empty where any CodingError will do and its wording is left open.
        QString message;
    };
    const QString keyCount = QStringLiteral("Invalid number of keys found, expected one.");
    // Only known action names count as keys: delete beside other is one key and decodes, while
    // MoveToTrash with a capital M counts as none. The value under the name must be an object, so
    // true is refused, but extra fields inside that object are ignored. A customMove also needs
    // text under _0.
    const Case cases[] = {
        {"{}", std::nullopt, keyCount},
        {R"({"moveToTrash":{},"delete":{}})", std::nullopt, keyCount},
        {R"({"delete":{},"other":1})", RemoveAction::Kind::deleteFile, {}},
        {R"({"moveToTrash":{"ignored":true}})", RemoveAction::Kind::moveToTrash, {}},
        {R"({"delete":true})", std::nullopt, {}},
        {R"({"customMove":{}})", std::nullopt, {}},
        {R"({"customMove":{"_0":5}})", std::nullopt, {}},
        {R"({"MoveToTrash":{}})", std::nullopt, keyCount},
        {"not json", std::nullopt, {}},
        {"[]", std::nullopt, {}},
    };
    for (const Case& testCase : cases) {
        try {
            const RemoveAction action = RemoveAction::fromJSONData(testCase.json);
            // This check has to be fatal, since the next line dereferences kind, which is empty
            // for a case that should have failed.
            ASSERT_TRUE(testCase.kind) << testCase.json << " decoded";
            EXPECT_EQ(action.kind(), *testCase.kind) << testCase.json;
        } catch (const CodingError& error) {
            EXPECT_FALSE(testCase.kind) << testCase.json << " failed";
            if (!testCase.message.isEmpty()) {
                EXPECT_EQ(error.debugDescription(), testCase.message) << testCase.json;
            }
        }
    }
}

TEST(RemoveAction, EqualityAndHashing)
{
    const QUrl first = QUrl::fromLocalFile("/a/");
    const QUrl second = QUrl::fromLocalFile("/b/");
    EXPECT_TRUE(RemoveAction::customMove(first) == RemoveAction::customMove(first));
    EXPECT_FALSE(RemoveAction::customMove(first) == RemoveAction::customMove(second));
    EXPECT_FALSE(RemoveAction::moveToTrash() == RemoveAction::deleteFile());
    // Four values go in and three remain. The two moveToTrash values merge only if their hashes
    // agree as well as their equality, while the two custom moves stay apart because their folders
    // differ.
    const QSet<RemoveAction> set {RemoveAction::moveToTrash(), RemoveAction::moveToTrash(),
                                  RemoveAction::customMove(first), RemoveAction::customMove(second)};
    EXPECT_EQ(set.size(), 3);
}
