/*
 * Drives the destination, subtitles and binaries panes as a store build shows them. Each test
 * opens a pane in a PaneWindow, works its buttons, menu or folder chooser, and compares what the
 * pane shows with the state behind it. That state is shared: AppStoreSandboxExtender holds the
 * disk grant for the whole process, so the fixture takes it back after each test.
 */
#include "Talvo_4/tests/SettingsPanes/SettingsPanesTestSupport.h"

#include "TalvoKit/Arguments/AppStoreSandboxExtender.h"
#include "TalvoKit/TalvoKit.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCoreUI/Errors/ErrorManager.h"

#include "HVCore/Application/ApplicationSetup.h"

#include <QDir>
#include <QGroupBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace SettingsPanesTesting;

namespace {

class AppStoreBuildPanes : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so a binary of another build type
    // fails at once instead of checking rows it does not have.
    void SetUp() override { ASSERT_EQ(AppSetup().buildType(), ApplicationSetup::BuildType::appStore()); }
    // Runs even when an assertion ended the test early, so a grant cannot leak into the next test.
    void TearDown() override { AppStoreSandboxExtender::shared().revokeAccess(); }
};

} // namespace

// Five sections, the disk access one second; a new user's destination is
// asked for. Granting the root folder shows the granted row, revoking the
// grant again; the subtitles pane warns only while nothing is granted.
TEST_F(AppStoreBuildPanes, TheDiskAccessRowsFollowTheGrant)
{
    EXPECT_FALSE(TalvoKitSettings::kit().saveFilesToSourceFolder());
    PaneWindow window(DestinationSettingsPane::paneIdentifier);
    auto* view = window.body<DestinationSettingsPane::DestinationSettingsView>();
    ASSERT_NE(view, nullptr);
    QStringList titles;
    for (const QGroupBox* section : view->sections())
        titles << section->title();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Destination"), QStringLiteral("Disk Access"), QStringLiteral("Metadata"),
                                   QStringLiteral("Processing"), QStringLiteral("Advanced")}));
    EXPECT_EQ(view->destinationPicker()->popup()->currentText(), QStringLiteral("Always ask"));
    ASSERT_NE(view->grantRow(), nullptr);
    EXPECT_TRUE(view->grantRow()->isVisible());
    EXPECT_FALSE(view->grantedRow()->isVisible());
    EXPECT_NE(HV::Testing::findButton(view->grantRow(), QStringLiteral("More Information...")), nullptr);
    HV::Testing::saveScreenshot(window.window(), QStringLiteral("AppStoreBuild-DestinationPane"));

    auto* grant = view->grantRow()->findChild<GrantAccessButton*>();
    ASSERT_NE(grant, nullptr);
    grant->click();
    ASSERT_NE(grant->folderChooser(), nullptr);
    EXPECT_EQ(grant->folderChooser()->directory().absolutePath(), QDir::rootPath());
    // The chooser is answered with the folder it opened in. Afterwards the extender's state, the
    // button's error manager and the two rows must all agree that the grant succeeded.
    finish(grant->folderChooser(), QDir::rootPath());
    EXPECT_TRUE(AppStoreSandboxExtender::shared().isSandboxExtended());
    EXPECT_FALSE(grant->errorManager()->error().has_value());
    EXPECT_TRUE(view->grantedRow()->isVisible());
    EXPECT_FALSE(view->grantRow()->isVisible());
    HV::Testing::saveScreenshot(window.window(), QStringLiteral("AppStoreBuild-DestinationPane-Granted"));

    window.window()->view()->setSelectedPaneIdentifier(SubtitlesSettingsPane::paneIdentifier);
    auto* subtitles = window.body<SubtitlesSettingsPane::SubtitlesSettingsView>();
    ASSERT_NE(subtitles->diskAccessWarning(), nullptr);
    EXPECT_FALSE(subtitles->diskAccessWarning()->isVisible());
    // Revoked on the extender itself and not by a button, which shows that a pane already open
    // follows the shared state.
    AppStoreSandboxExtender::shared().revokeAccess();
    EXPECT_TRUE(subtitles->diskAccessWarning()->isVisible());
    HV::Testing::saveScreenshot(window.window(), QStringLiteral("AppStoreBuild-SubtitlesPane"));

    window.window()->view()->setSelectedPaneIdentifier(DestinationSettingsPane::paneIdentifier);
    // Fetched anew after the pane switch, so nothing depends on the pointer taken before the
    // subtitles pane was shown.
    view = window.body<DestinationSettingsPane::DestinationSettingsView>();
    EXPECT_TRUE(view->grantRow()->isVisible());
    // The grant is made directly this time, as the chooser's path is covered above and only the
    // revoke button is under test here.
    AppStoreSandboxExtender::shared().extendSandbox(QUrl::fromLocalFile(QDir::rootPath()));
    ASSERT_TRUE(view->grantedRow()->isVisible());
    ASSERT_TRUE(HV::Testing::pressButton(view->grantedRow(), QStringLiteral("Revoke Access")));
    EXPECT_FALSE(AppStoreSandboxExtender::shared().isSandboxExtended());
    EXPECT_TRUE(view->grantRow()->isVisible());
}

// A known place opens the chooser in its folder instead of being written,
// and is never checked.
TEST_F(AppStoreBuildPanes, AKnownPlaceOpensTheChooserThere)
{
    // An empty file is put at the kit's own FFmpeg path before the window is built, so the place
    // exists by the time the pane does.
    const QString installed = TalvoKit::ffmpegBinaryURL().toLocalFile();
    QFile file(installed);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    PaneWindow window(BinariesSettingsPane::paneIdentifier);
    auto* view = window.body<BinariesSettingsPane::BinariesSettingsView>();
    QAction* known = action(view->ffmpegMenu()->menu(), QStringLiteral("FFmpeg for Talvo (GPL)"));
    ASSERT_NE(known, nullptr);
    EXPECT_FALSE(known->isCheckable());
    known->trigger();
    // Triggering the entry must leave the custom path unset; the setting is not written merely
    // because a place was picked from the menu.
    EXPECT_FALSE(HV::SettingsManager::customFFmpegPath(SettingsManager::talvoKit()).has_value());
    ASSERT_NE(view->programChooser(), nullptr);
    EXPECT_EQ(view->programChooser()->directory().absolutePath(), QFileInfo(installed).absolutePath());
    // The chooser is ended without a path, so the test closes it without choosing a program.
    finish(view->programChooser(), std::nullopt);
    QFile::remove(installed);
}
