/*
 * Drives the settings pane on which the FFmpeg and ExifTool programs are chosen, mostly with small
 * shell scripts in their place, and checks what is run, stored and shown. A pick goes from the
 * menu's entry through a file chooser to a trial run of the program, and only a passed trial
 * writes the path. The two paths live in different stores, and only a changed FFmpeg path calls
 * the encoder list's refresher. The fixture puts a counter in that refresher's place and gives the
 * cached FFmpeg path back after each test.
 */
#include "Talvo_4/tests/SettingsPanes/SettingsPanesTestSupport.h"

#include "TalvoTestSupport.h"

#include "TalvoKit/Metadata/MetadataManager.h"
#include "TalvoKit/TalvoKit.h"

#include "HVCore/tests/ScopedHook.h"

#include "Spawnery/FFmpegTask.h"
#include "Spawnery/SettingsManager+Spawnery.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace SettingsPanesTesting;

namespace {

using View = BinariesSettingsPane::BinariesSettingsView;

// The entries the tests write through the pane, handed to m_entries below. A test that stores
// under another key has to clear it itself, as the one with ZQSomeApplicationSetting does.
const QStringList programKeys{QStringLiteral("HVCustomFFmpegPath"), QStringLiteral("HVCustomExifToolPath")};

// Writes a shell script (executable unless told) and gives its path.
QString script(const QString& path, const QByteArray& body, bool executable = true)
{
    // Callers pass paths in folders that do not exist yet, such as tools/ or My Tools/, and
    // opening a file for writing creates no folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    TalvoTestSupport::writeFile(path, "#!/bin/sh\n" + body);
    // setPermissions() replaces the whole set, so the script that is to be unlaunchable surely has
    // no execute bit, whatever the file was created with.
    QFile::setPermissions(path, executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                           : QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// A file that cannot be opened reads as an empty text, so a script that never ran shows as a
// failed comparison.
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class BinariesPaneTest : public ::testing::Test
{
protected:
    // The cached path is not the fixture's own and outlives it. Left as a test set it, it could
    // name a script in m_folder, which is deleted with the fixture.
    void TearDown() override { FFmpegTask::setCachedCustomFFmpegPath(m_cachedPath); }

    // Picks the program through "Select Custom..." of the menu and waits
    // until its test has ended.
    void pick(View* view, BinaryMenu* menu, const QString& path)
    {
        // A failed ASSERT in here returns from pick() alone; the calling test goes on with its
        // next line.
        QAction* select = action(menu->menu(), QStringLiteral("Select Custom..."));
        ASSERT_NE(select, nullptr);
        select->trigger();
        ASSERT_NE(view->programChooser(), nullptr);
        finish(view->programChooser(), path);
        // The wait is longer than the limit of 5000 ms that the test with the hanging script sets,
        // so there the pane's own limit ends the check, not this wait.
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return !view->isChecking(); }, 30000));
    }

    // No alert gives an empty text, so a comparison fails where reading a null alert would crash.
    static QString alertText(View* view) { return view->alert() ? view->alert()->text() : QString(); }

    // Reads the kit's store, not the application's; no value means that "Default" is in force.
    static std::optional<QString> ffmpegPath() { return HV::SettingsManager::customFFmpegPath(SettingsManager::talvoKit()); }

    ScopedStoredEntries m_entries{programKeys};
    // Read while the fixture is built, before a test can pick anything, so TearDown() has the
    // value from before the test.
    std::optional<QString> m_cachedPath = FFmpegTask::cachedCustomFFmpegPath();
    QTemporaryDir m_folder;
    int m_refreshes = 0;
    // Counts the calls instead of rebuilding the list. The lambda holds `this`; declared last, the
    // hook is the first member to be destroyed, while the counter is still there.
    ScopedHook<BinaryMenu::EncoderListRefresher> m_refresher{&BinaryMenu::setEncoderListRefresher, [this] { ++m_refreshes; }};
};

} // namespace

// A program is accepted only when its one-argument test ends with 0; every
// failure shows its alert and keeps the earlier path, a program that hangs
// is stopped at the limit.
TEST_F(BinariesPaneTest, AChosenProgramIsStoredOnlyWhenItsTestPasses)
{
    // Long enough for the short scripts to finish, far shorter than the 60 seconds the hanging one
    // sleeps.
    ScopedHook<std::chrono::milliseconds> limit(&View::setCheckTimeLimit, std::chrono::milliseconds(5000));
    const QString arguments = m_folder.filePath(QStringLiteral("arguments.txt"));
    // printf repeats its format for each argument, one to a line. A record of exactly "-version\n"
    // therefore shows that the program got this argument and no second one.
    const QString good = script(m_folder.filePath(QStringLiteral("tools/ffmpeg")),
                                "printf '%s\\n' \"$@\" > '" + arguments.toUtf8() + "'\necho ffmpeg version test\nexit 0\n");
    // The accepted program has to come first: the failing cases then have a stored path to lose,
    // and the menu's check after the loop expects the folder of that program.
    const struct
    {
        const char* name;
        QString program;
        QString alert; // empty: accepted
    } cases[] = {
        {"exits 0", good, QString()},
        {"exits 1", script(m_folder.filePath(QStringLiteral("exits-one")), "exit 1\n"),
         QStringLiteral("The selected binary cannot be properly tested.")},
        {"not executable", script(m_folder.filePath(QStringLiteral("plain")), "exit 0\n", false),
         QStringLiteral("The selected binary cannot be launched.")},
        {"hangs", script(m_folder.filePath(QStringLiteral("hangs")), "sleep 60\n"),
         QStringLiteral("The selected binary cannot be launched.")},
    };
    PaneWindow window(BinariesSettingsPane::paneIdentifier);
    View* view = window.body<View>();
    ASSERT_NE(view, nullptr);
    BinaryMenu* menu = view->ffmpegMenu();
    EXPECT_EQ(menu->button()->text(), QStringLiteral("Default"));
    EXPECT_EQ(entries(menu->menu()), (QStringList{QStringLiteral("✓Default"), QStringLiteral("-"), QStringLiteral("Select Custom...")}));
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const std::optional<QString> before = ffmpegPath();
        const int refreshes = m_refreshes;
        QElapsedTimer elapsed;
        elapsed.start();
        pick(view, menu, testCase.program);
        // The hanging script would run for 60 seconds, so coming back within 30 shows that it was
        // not waited out.
        EXPECT_LT(elapsed.elapsed(), 30000);
        if (testCase.alert.isEmpty()) {
            EXPECT_EQ(view->alert(), nullptr);
            EXPECT_EQ(ffmpegPath(), testCase.program);
            EXPECT_EQ(m_refreshes, refreshes + 1);
            EXPECT_EQ(readText(arguments), QStringLiteral("-version\n"));
            continue;
        }
        // The end of the check and the showing of the alert need not fall together, so the alert
        // is waited for by itself.
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return view->alert() != nullptr; }));
        EXPECT_EQ(alertText(view), testCase.alert);
        if (QString::fromUtf8(testCase.name) == QStringLiteral("exits 1"))
            HV::Testing::saveScreenshot(view->alert(), QStringLiteral("BinariesPane-TestAlert"));
        // An alert left open would meet the next case's wait at once, with the wrong text.
        view->alert()->button(QMessageBox::Ok)->click();
        EXPECT_EQ(ffmpegPath(), before) << "a failed test changed the path";
        EXPECT_EQ(m_refreshes, refreshes);
    }
    // After three failed picks the menu still stands for the first program. Its entry names the
    // folder, not the file: tools/ffmpeg reads as the path of tools.
    EXPECT_EQ(menu->button()->text(), QStringLiteral("Custom"));
    EXPECT_EQ(entries(menu->menu()), (QStringList{QStringLiteral("Default"), QStringLiteral("✓Custom – ") + QFileInfo(good).path(),
                                                  QStringLiteral("-"), QStringLiteral("Select Custom...")}));
    HV::Testing::saveScreenshot(window.window(), QStringLiteral("BinariesPane-CustomFFmpeg"));
}

// The system's programs: FFmpeg into the kit's store (the encoder list is
// rebuilt), ExifTool into the application's (nothing rebuilt). A checked
// entry writes nothing; "Default" forgets the path.
TEST_F(BinariesPaneTest, TheSystemsProgramsGoToTheirStores)
{
    PaneWindow window(BinariesSettingsPane::paneIdentifier);
    View* view = window.body<View>();
    // The trial runs this program for real, so the test needs FFmpeg installed at this path, and
    // ExifTool at the one picked below.
    pick(view, view->ffmpegMenu(), QStringLiteral("/usr/bin/ffmpeg"));
    EXPECT_EQ(SettingsManager::talvoKit().storedObject(QStringLiteral("HVCustomFFmpegPath")).toString(), QStringLiteral("/usr/bin/ffmpeg"));
    // Both stores are asked for the same key: a path written to the wrong one, or to both, fails
    // here.
    EXPECT_FALSE(SettingsManager::shared().storedObject(QStringLiteral("HVCustomFFmpegPath")).isValid());
    EXPECT_EQ(FFmpegTask::cachedCustomFFmpegPath(), QStringLiteral("/usr/bin/ffmpeg"));
    EXPECT_EQ(m_refreshes, 1);
    QAction* custom = action(view->ffmpegMenu()->menu(), QStringLiteral("Custom – /usr/bin"));
    ASSERT_NE(custom, nullptr);
    EXPECT_TRUE(custom->isChecked());

    // ExifTool's test passes "--version", alone.
    const QString arguments = m_folder.filePath(QStringLiteral("arguments.txt"));
    const QString recording = script(m_folder.filePath(QStringLiteral("exiftool")),
                                     "printf '%s\\n' \"$@\" > '" + arguments.toUtf8() + "'\nexit 0\n");
    pick(view, view->exifToolMenu(), recording);
    EXPECT_EQ(readText(arguments), QStringLiteral("--version\n"));
    EXPECT_EQ(MetadataManager::customExifToolPath(), recording);
    pick(view, view->exifToolMenu(), QStringLiteral("/usr/bin/exiftool"));
    EXPECT_EQ(view->alert(), nullptr);
    EXPECT_EQ(SettingsManager::shared().storedObject(QStringLiteral("HVCustomExifToolPath")).toString(), QStringLiteral("/usr/bin/exiftool"));
    EXPECT_EQ(MetadataManager::customExifToolPath(), QStringLiteral("/usr/bin/exiftool"));
    EXPECT_FALSE(SettingsManager::talvoKit().storedObject(QStringLiteral("HVCustomExifToolPath")).isValid());
    EXPECT_EQ(m_refreshes, 1) << "the ExifTool test rebuilt the encoder list";
    EXPECT_EQ(view->exifToolMenu()->button()->text(), QStringLiteral("Custom"));

    // The checked entry again: nothing written, nothing rebuilt.
    const qint64 kitChanges = SettingsManager::talvoKit().changeCounter();
    action(view->ffmpegMenu()->menu(), QStringLiteral("Custom – /usr/bin"))->trigger();
    EXPECT_EQ(SettingsManager::talvoKit().changeCounter(), kitChanges);
    EXPECT_EQ(m_refreshes, 1);

    // Going from a custom path to "Default" is a change and refreshes once, from 1 to 2. The
    // second "Default" below finds its entry checked already and leaves the count at 2.
    action(view->ffmpegMenu()->menu(), QStringLiteral("Default"))->trigger();
    EXPECT_FALSE(ffmpegPath().has_value());
    EXPECT_EQ(m_refreshes, 2);
    EXPECT_EQ(view->ffmpegMenu()->button()->text(), QStringLiteral("Default"));
    action(view->ffmpegMenu()->menu(), QStringLiteral("Default"))->trigger();
    EXPECT_EQ(m_refreshes, 2);
}

// The explanation's symbol: filled on a light palette, outlined on a dark one.
TEST_F(BinariesPaneTest, TheExplanationSymbolFollowsTheColourScheme)
{
    PaneWindow window(BinariesSettingsPane::paneIdentifier);
    View* view = window.body<View>();
    EXPECT_EQ(view->explanationSymbol()->objectName(), QStringLiteral("apple.terminal.fill"));
    // Only the window's colour and its text's are changed, and on the view alone. setPalette()
    // delivers its change event before it returns, so the symbol is compared without a wait.
    QPalette dark = view->palette();
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, Qt::white);
    view->setPalette(dark);
    EXPECT_EQ(view->explanationSymbol()->objectName(), QStringLiteral("apple.terminal"));
    // The symbol carries no accessible name, so assistive tools get no text from it.
    EXPECT_TRUE(view->explanationSymbol()->accessibleName().isEmpty());
}

// The known place of the separate build: offered and checked while its
// file is there; gone, it is neither offered nor does a custom entry stand
// in, and the title still says "Custom". A path with a space reads plain.
TEST_F(BinariesPaneTest, KnownPlacesAndPathsReadPlain)
{
    // This place is the kit's, outside m_folder, and does not go with the fixture. The removal
    // below is both the step under test and the script's clean-up.
    const QString installed = TalvoKit::ffmpegBinaryURL().toLocalFile();
    script(installed, "exit 0\n");
    PaneWindow window(BinariesSettingsPane::paneIdentifier);
    BinaryMenu* menu = window.body<View>()->ffmpegMenu();
    EXPECT_EQ(entries(menu->menu()), (QStringList{QStringLiteral("✓Default"), QStringLiteral("FFmpeg for Talvo (GPL)"),
                                                  QStringLiteral("-"), QStringLiteral("Select Custom...")}));
    // Unlike a program picked in the chooser, this one has to be stored by the time trigger()
    // returns: nothing is waited for.
    action(menu->menu(), QStringLiteral("FFmpeg for Talvo (GPL)"))->trigger();
    EXPECT_EQ(ffmpegPath(), installed);
    EXPECT_EQ(m_refreshes, 1);
    EXPECT_EQ(entries(menu->menu()), (QStringList{QStringLiteral("Default"), QStringLiteral("✓FFmpeg for Talvo (GPL)"),
                                                  QStringLiteral("-"), QStringLiteral("Select Custom...")}));
    // Only the file goes, the stored path stays. That is why the title still says "Custom" while
    // no entry of the list is checked.
    QFile::remove(installed);
    EXPECT_EQ(entries(menu->menu()), (QStringList{QStringLiteral("Default"), QStringLiteral("-"), QStringLiteral("Select Custom...")}));
    EXPECT_EQ(menu->button()->text(), QStringLiteral("Custom"));

    const QString spaced = script(m_folder.filePath(QStringLiteral("My Tools/ffmpeg")), "exit 0\n");
    // Set straight in the store, past the pane and its trial: the open pane's menu has to show it
    // all the same. A path shown in its URL form would read My%20Tools.
    HV::SettingsManager::setCustomFFmpegPath(SettingsManager::talvoKit(), spaced);
    EXPECT_TRUE(entries(menu->menu()).contains(QStringLiteral("✓Custom – ") + m_folder.filePath(QStringLiteral("My Tools"))));
    HV::Testing::saveScreenshot(window.window(), QStringLiteral("BinariesPane-SpacedPath"));
}

// A path the pane stored is the kit's, so a write to the application's
// store leaves it, and a new talvo process runs that program.
TEST_F(BinariesPaneTest, AStoredFFmpegIsTheOneANewProcessRuns)
{
    const QString record = m_folder.filePath(QStringLiteral("started.txt"));
    // Notes its arguments, then becomes the real FFmpeg through exec, so the conversion below can
    // succeed. Appending keeps the line of every run, since one conversion may start the program
    // more than once.
    const QString wrapper = script(m_folder.filePath(QStringLiteral("wrapped/ffmpeg")),
                                   "echo \"$@\" >> '" + record.toUtf8() + "'\nexec /usr/bin/ffmpeg \"$@\"\n");
    PaneWindow window(BinariesSettingsPane::paneIdentifier);
    pick(window.body<View>(), window.body<View>()->ffmpegMenu(), wrapper);
    ASSERT_EQ(ffmpegPath(), wrapper);
    SettingsManager::shared().storeObject(QStringLiteral("a write"), QStringLiteral("ZQSomeApplicationSetting"));
    EXPECT_EQ(ffmpegPath(), wrapper);
    // The trial run in pick() has already left its line here; without the removal it would mix
    // with those of the runs to come.
    QFile::remove(record);

    const QString clip = TalvoTestSupport::makeVideo(m_folder.filePath(QStringLiteral("clip.mov")), 1);
    // The new process shares no memory with this one, so the cached path cannot help it: the
    // wrapper is found through the stored path or not at all.
    const TalvoTestSupport::RunResult run =
        TalvoTestSupport::runTalvo({QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("MP4"), clip});
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_TRUE(readText(record).contains(clip)) << readText(record).toStdString();
    // programKeys does not name this entry, so the test takes its value back itself.
    SettingsManager::shared().storeObject(QVariant(), QStringLiteral("ZQSomeApplicationSetting"));
}

// "Select Custom..." opens in the home folder at first, then in the folder
// of the program last chosen there; never in the process's scratch folder.
TEST_F(BinariesPaneTest, TheChoosersStartAtHomeThenWhereTheyWereLastUsed)
{
    // Declared before the window, so it is destroyed after it.
    const ScopedChooserFolders recorded;
    PaneWindow window(BinariesSettingsPane::paneIdentifier);
    View* view = window.body<View>();
    ASSERT_NE(view, nullptr);
    // The order matters: the first round leaves a folder behind for ffmpeg, yet exiftool's chooser
    // must still open at home in the second. Each program's folder is thus remembered apart.
    const struct {
        const char* program;
        BinaryMenu* menu;
    } cases[] = {{"ffmpeg", view->ffmpegMenu()}, {"exiftool", view->exifToolMenu()}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.program);
        const QString tools = m_folder.filePath(QStringLiteral("tools-") + QString::fromUtf8(entry.program));
        const QString program = script(tools + QLatin1Char('/') + QString::fromUtf8(entry.program), "exit 0\n");
        // The lambda returns a value, where an ASSERT would not compile; hence the EXPECT and the
        // separate test for null.
        const auto open = [&]() -> QFileDialog* {
            QAction* select = action(entry.menu->menu(), QStringLiteral("Select Custom..."));
            EXPECT_NE(select, nullptr);
            if (select)
                select->trigger();
            return view->programChooser();
        };
        QFileDialog* chooser = open();
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->directory().absolutePath(), QDir::homePath());
        // Dismissed without a choice, because pick() opens a chooser of its own.
        chooser->reject();
        pick(view, entry.menu, program);
        EXPECT_EQ(view->alert(), nullptr);
        chooser = open();
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->directory().absolutePath(), tools);
        finish(chooser, std::nullopt);
    }
}
