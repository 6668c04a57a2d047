#include "Talvo_4/tests/SettingsPanes/SettingsPanesTestSupport.h"

#include "TalvoTestSupport.h"

#include "TalvoKit/TalvoKit.h"

#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/tests/support/StubDesktopOpener.h"

#include "HVCore/Application/WebService.h"
#include "HVCore/tests/TestHTTPServer.h"

#include "Spawnery/FFmpegTask.h"
#include "Spawnery/SettingsManager+Spawnery.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace SettingsPanesTesting;

namespace {

// The separate build's place holds a script that names the build on
// standard error and records each start; the web service is a loopback
// server. Both, and the chosen FFmpeg, go back afterwards.
class FFmpegFooterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString ffmpeg = TalvoKit::ffmpegBinaryURL().toLocalFile();
        TalvoTestSupport::writeFile(ffmpeg, "#!/bin/sh\necho started >> '" + m_starts.toUtf8()
                                                + "'\necho 'ffmpeg version com.halvard.talvo.ffmpeg.2025.01.15' >&2\nexit 1\n");
        QFile::setPermissions(ffmpeg, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SettingsManager::shared().storeObject(m_server.url(QString()).toString(), WebService::baseURLSettingKey());
    }
    void TearDown() override
    {
        QFile::remove(TalvoKit::ffmpegBinaryURL().toLocalFile());
        SettingsManager::shared().storeObject(QVariant(), WebService::baseURLSettingKey());
        FFmpegTask::setCachedCustomFFmpegPath(m_cachedPath);
    }

    void serve(const QByteArray& body)
    {
        m_server.setResponse("/talvo/ffmpeg/version.json",
                             TestHTTPServer::answer(200, body, {{"Content-Type", "application/json"}}));
    }
    int starts() const
    {
        QFile file(m_starts);
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    }
    static void chooseSeparateBuild()
    {
        HV::SettingsManager::setCustomFFmpegPath(SettingsManager::talvoKit(), TalvoKit::ffmpegBinaryURL().toLocalFile());
    }
    static bool settled(const FFmpegInformationFooter& footer)
    {
        using Kind = FFmpegInformationFooter::Status::Kind;
        return footer.updateStatus().kind != Kind::checking && footer.updateStatus().kind != Kind::idle;
    }

    ScopedStoredEntries m_entries{{QStringLiteral("HVCustomFFmpegPath")}};
    std::optional<QString> m_cachedPath = FFmpegTask::cachedCustomFFmpegPath();
    QTemporaryDir m_folder;
    QString m_starts = m_folder.filePath(QStringLiteral("starts.txt"));
    TestHTTPServer m_server;
};

} // namespace

// With the separate build chosen, its status box tells what the version
// file says; a file without a version of three whole numbers is an error
// with "Try Again", which runs the whole check again.
TEST_F(FFmpegFooterTest, TheStatusFollowsThePublishedVersion)
{
    chooseSeparateBuild();
    const struct
    {
        const char* name;
        QByteArray body;
        QString text;
    } cases[] = {
        {"newer", R"({"version": "2025.02.01"})",
         QStringLiteral("An update is available: 2025.02.01, currently installed: 2025.01.15.")},
        {"same", R"({"version": "2025.01.15"})", QStringLiteral("Installed copy is up-to-date.")},
        {"older", R"({"version": "2024.12.31", "notes": "x"})", QStringLiteral("Installed copy is up-to-date.")},
        {"missing", R"({"name": "2025.02.01"})", QStringLiteral("Could not check for updates.")},
        {"a number", R"({"version": 2025.02})", QStringLiteral("Could not check for updates.")},
        {"four parts", R"({"version": "1.2.3.4"})", QStringLiteral("Could not check for updates.")},
        {"not JSON", "<html>down</html>", QStringLiteral("Could not check for updates.")},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        serve(testCase.body);
        PaneWindow window(BinariesSettingsPane::paneIdentifier);
        FFmpegInformationFooter* footer = window.body<BinariesSettingsPane::BinariesSettingsView>()->ffmpegFooter();
        EXPECT_EQ(footer->shownBlock(), footer->statusBlock());
        EXPECT_EQ(footer->statusText(), QStringLiteral("Checking for updates..."));
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return settled(*footer); }, 20000));
        EXPECT_EQ(footer->statusText(), testCase.text);
        const bool failed = testCase.text == QStringLiteral("Could not check for updates.");
        EXPECT_EQ(footer->tryAgainButton()->isVisible(), failed);
        EXPECT_EQ(footer->updateDownloadButton()->isVisible(), QByteArray(testCase.name) == "newer");
        if (QByteArray(testCase.name) == "newer")
            HV::Testing::saveScreenshot(window.window(), QStringLiteral("BinariesPane-FFmpegUpdate"));
        if (QByteArray(testCase.name) == "four parts") {
            HV::Testing::saveScreenshot(window.window(), QStringLiteral("BinariesPane-FFmpegCheckFailed"));
            const int before = starts();
            serve(R"({"version": "2025.01.15"})");
            footer->tryAgainButton()->click();
            ASSERT_TRUE(HV::Testing::waitUntil([&] { return settled(*footer); }, 20000));
            EXPECT_EQ(footer->statusText(), QStringLiteral("Installed copy is up-to-date."));
            EXPECT_EQ(starts(), before + 1) << "Try Again did not run FFmpeg again";
        }
    }
}

// Another FFmpeg chosen: the offer, no program run, no request. Without a
// web service the check fails and sends nothing, and the download is off.
// A check that ends after its footer is gone touches nothing.
TEST_F(FFmpegFooterTest, NothingRunsOrIsAskedWithoutTheSeparateBuild)
{
    serve(R"({"version": "2025.02.01"})");
    HV::SettingsManager::setCustomFFmpegPath(SettingsManager::talvoKit(), QStringLiteral("/usr/bin/ffmpeg"));
    {
        PaneWindow window(BinariesSettingsPane::paneIdentifier);
        FFmpegInformationFooter* footer = window.body<BinariesSettingsPane::BinariesSettingsView>()->ffmpegFooter();
        EXPECT_EQ(footer->shownBlock(), footer->offerBlock());
        EXPECT_TRUE(footer->downloadButton()->isEnabled());
        QCoreApplication::processEvents();
        EXPECT_EQ(footer->updateStatus().kind, FFmpegInformationFooter::Status::Kind::idle);
        // Chosen while shown: the status box, nothing checked until shown anew.
        chooseSeparateBuild();
        EXPECT_EQ(footer->shownBlock(), footer->statusBlock());
        EXPECT_EQ(footer->statusText(), QString());
        // "Download Now..." shows what to do after installing, for good.
        QUrl opened;
        HV::Environment::set(window.window(), HV::Environment::openURLKey,
                             HV::Environment::OpenURLAction([&](const QUrl& url) { opened = url; }));
        footer->downloadButton()->click();
        EXPECT_EQ(footer->shownBlock(), footer->informationBlock());
        EXPECT_EQ(opened, m_server.url(QStringLiteral("/talvo/ffmpeg/")));
        HV::Testing::saveScreenshot(window.window(), QStringLiteral("BinariesPane-FFmpegInstallInformation"));
    }
    EXPECT_EQ(starts(), 0);
    EXPECT_TRUE(m_server.requests().isEmpty());

    SettingsManager::shared().storeObject(QVariant(), WebService::baseURLSettingKey());
    PaneWindow window(BinariesSettingsPane::paneIdentifier);
    FFmpegInformationFooter* footer = window.body<BinariesSettingsPane::BinariesSettingsView>()->ffmpegFooter();
    EXPECT_FALSE(footer->updateDownloadButton()->isEnabled());
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return settled(*footer); }, 20000));
    EXPECT_EQ(footer->statusText(), QStringLiteral("Could not check for updates."));
    EXPECT_TRUE(m_server.requests().isEmpty());

    // Gone while its check runs: the check ends (the server is asked) and
    // finds nothing to show it in.
    SettingsManager::shared().storeObject(m_server.url(QString()).toString(), WebService::baseURLSettingKey());
    {
        PaneWindow closing(BinariesSettingsPane::paneIdentifier);
    }
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !m_server.requests().isEmpty(); }, 20000));
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
}

// Without the web service there is no download page: neither the offer of
// the separate build nor "Download Now..." shows, and nothing points at the
// website.
TEST_F(FFmpegFooterTest, WithoutTheWebServiceNothingOffersTheDownload)
{
    SettingsManager::shared().storeObject(QVariant(), WebService::baseURLSettingKey());
    HV::SettingsManager::setCustomFFmpegPath(SettingsManager::talvoKit(), QStringLiteral("/usr/bin/ffmpeg"));
    PaneWindow window(BinariesSettingsPane::paneIdentifier);
    FFmpegInformationFooter* footer = window.body<BinariesSettingsPane::BinariesSettingsView>()->ffmpegFooter();
    EXPECT_FALSE(footer->offerBlock()->isVisible());
    EXPECT_FALSE(footer->downloadButton()->isVisible());
    EXPECT_FALSE(footer->updateDownloadButton()->isVisible());
    HV::Testing::saveScreenshot(window.window(), QStringLiteral("BinariesPane-NoWebService"));
}

// On a desktop without a browser "Download Now..." says that the page did
// not open and shows its address over the settings window.
TEST_F(FFmpegFooterTest, ADownloadPageTheDesktopCannotOpenIsSaidWithItsAddress)
{
    const HV::Testing::StubDesktopOpener desktop(3);
    HV::SettingsManager::setCustomFFmpegPath(SettingsManager::talvoKit(), QStringLiteral("/usr/bin/ffmpeg"));
    PaneWindow window(BinariesSettingsPane::paneIdentifier);
    FFmpegInformationFooter* footer = window.body<BinariesSettingsPane::BinariesSettingsView>()->ffmpegFooter();
    const QString page = m_server.url(QStringLiteral("/talvo/ffmpeg/")).toString();
    footer->downloadButton()->click();
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(HV::Testing::waitUntil(
        [&] {
            alert = window.window()->findChild<QMessageBox*>(QStringLiteral("HVCannotOpenAlert"));
            return alert && alert->isVisible();
        },
        20000));
    EXPECT_EQ(desktop.arguments(), QStringList{page});
    EXPECT_EQ(alert->text(), QStringLiteral("The page could not be opened."));
    EXPECT_TRUE(alert->informativeText().endsWith(QLatin1Char('\n') + page)) << alert->informativeText().toStdString();
    HV::Testing::saveScreenshot(window.window(), QStringLiteral("BinariesPane-DownloadPageNotOpened"));
    HV::Testing::saveScreenshot(alert, QStringLiteral("BinariesPane-DownloadPageNotOpenedAlert"));
    alert->buttons().constFirst()->click();
}
