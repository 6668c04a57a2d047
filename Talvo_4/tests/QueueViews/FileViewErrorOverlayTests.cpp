#include "RowToolsTestSupport.h"

#include "Talvo_4/QueueViews/ErrorDetailView.h"
#include "Talvo_4/QueueViews/FileView+ErrorOverlay.h"
#include "Talvo_4/QueueViews/FileView.h"

#include "HVCoreUI/Application/SettingsManager+HVCoreUI.h"
#include "HVCoreUI/Errors/ErrorAlert.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using namespace RowToolsTesting;

namespace {

ConversionError cannedError(const QString& output)
{
    return ConversionError(nullptr, {}, {QStringLiteral("-i"), QStringLiteral("in.mov")}, output,
                           Spawnery::ExecutionError::generic);
}

// The last used address for a test scope, put back after it.
class ScopedLastAddress final
{
public:
    explicit ScopedLastAddress(std::optional<QString> address)
        : m_previous(HVCoreUISettings::application().lastEmailAddressUsed())
    {
        HVCoreUISettings::application().setLastEmailAddressUsed(address);
    }
    ~ScopedLastAddress() { HVCoreUISettings::application().setLastEmailAddressUsed(m_previous); }

private:
    std::optional<QString> m_previous;
};

// The update feed of a build that is the newest (the tests' 0.9, build 1).
QByteArray currentFeed()
{
    return "<?xml version=\"1.0\"?>\n<rss version=\"2.0\" xmlns:up=\"" + UpdateChecker::feedNamespace().toUtf8()
           + "\"><channel><item><title>Release</title><enclosure type=\"application/octet-stream\" up:version=\"1\""
             " up:shortVersionString=\"0.9\"/></item></channel></rss>";
}

class FileViewErrorOverlayTest : public RowToolsTest
{
};

} // namespace

// The common causes in their order; letter case counts except for the full
// disk and the large file; the first match wins.
TEST(FileViewErrorOverlayRules, CommonCausesInTheirOrder)
{
    const QString disk = QStringLiteral("There is no more space left on your hard drive.");
    const QString missing = QStringLiteral(
        "The file to be converted cannot be found. Please make sure that you haven't moved or renamed the files or "
        "enclosing folders before the conversion started.");
    const QString large = QStringLiteral("The volume used for the conversion output cannot handle large files.");
    struct Case
    {
        const char* output;
        std::optional<QString> title;
    };
    const QList<Case> cases{
        {"av_interleaved_write_frame(): No space left on device", disk},
        {"NO SPACE LEFT ON DEVICE", disk},
        {"No such file or directory\nNo space left on device", disk},
        {"open: Operation not permitted", missing},
        {"operation not permitted", std::nullopt},
        {"Error: file not found", missing},
        {"Error: File not found", std::nullopt},
        {"in.mov: No such file or directory", missing},
        {"in.mov: no such file or directory", std::nullopt},
        {"write: File too large", large},
        {"write: FILE TOO LARGE", large},
        {"Operation not permitted and File too large", missing},
        {"Invalid data found when processing input", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.output);
        const std::optional<FileViewErrorOverlay::CommonError> found
            = FileViewErrorOverlay::commonError(QString::fromUtf8(testCase.output));
        EXPECT_EQ(found.has_value(), testCase.title.has_value());
        if (found && testCase.title) {
            EXPECT_EQ(found->title, *testCase.title);
        }
    }
}

// A real failure covers the row with its message and the two buttons;
// Report Issue without a stored address opens the sheet at once; Retry
// clears the file's conversion and the overlay goes.
TEST_F(FileViewErrorOverlayTest, ARealFailureAndRetry)
{
    const ScopedLastAddress noAddress(std::nullopt);
    const std::shared_ptr<MediaFile> file = brokenClip(QStringLiteral("broken.mov"));
    const auto made = group(QStringLiteral("broken"), {file});
    auto* view = new FileView(*file);
    Host host(view, QRect(12, 12, 420, FileView::cardHeight), QSize(444, 130));
    host.show();
    const std::shared_ptr<Conversion> conversion = convert(*made, file);
    ASSERT_TRUE(conversion && conversion->error().has_value());
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return view->findChild<FileViewErrorOverlay*>() != nullptr; }));
    auto* overlay = view->findChild<FileViewErrorOverlay*>();
    EXPECT_EQ(overlay->error(), *conversion->error());
    EXPECT_TRUE(overlay->reportButton()->isVisible());
    EXPECT_TRUE(overlay->retryButton()->isVisible());
    EXPECT_EQ(overlay->reportButton()->accessibleName(), QStringLiteral("Report Issue..."));
    const QImage picture = HV::Testing::saveScreenshot(&host, QStringLiteral("FileViewErrorOverlay-buttons"));
    EXPECT_LT(HV::Testing::meanColor(picture, view->geometry().adjusted(0, 70, 0, 0)).lightness(), 90);

    // The file's own failure, whatever FFmpeg wrote, is reported through
    // the sheet.
    if (!FileViewErrorOverlay::commonError(conversion->error()->taskOutput())) {
        QTest::mouseClick(overlay->reportButton(), Qt::LeftButton);
        ASSERT_TRUE(overlay->reportSheet());
        EXPECT_FALSE(overlay->alert());
        overlay->reportSheet()->reject();
    }
    QTest::mouseClick(overlay->retryButton(), Qt::LeftButton);
    EXPECT_EQ(file->conversion(), nullptr);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return view->findChild<FileViewErrorOverlay*>() == nullptr; }));
}

// The Report Issue button keeps its accent fill once the keyboard focus
// has come onto it and gone on (and after a click that takes the focus).
TEST_F(FileViewErrorOverlayTest, TheReportButtonKeepsItsColourAfterTheFocus)
{
    const std::shared_ptr<MediaFile> file = brokenClip(QStringLiteral("focused.mov"));
    const auto made = group(QStringLiteral("focused"), {file});
    auto* view = new FileView(*file);
    Host host(view, QRect(12, 12, 420, FileView::cardHeight), QSize(444, 130));
    ASSERT_TRUE(HV::Testing::showActivated(&host));
    const std::shared_ptr<Conversion> conversion = convert(*made, file);
    ASSERT_TRUE(conversion && conversion->error().has_value());
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return view->findChild<FileViewErrorOverlay*>() != nullptr; }));
    auto* overlay = view->findChild<FileViewErrorOverlay*>();
    QPushButton* report = overlay->reportButton();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return report->isVisible() && report->width() > 0; }));
    // The button's fill, away from its label and focus ring: blue above red.
    const auto fill = [&](const char* name) {
        const QImage picture = HV::Testing::saveScreenshot(&host, QString::fromLatin1(name));
        const QRect button(report->mapTo(&host, QPoint(0, 0)), report->size());
        const QRect band(button.left() + 4, button.top() + 3, 6, button.height() / 3);
        return HV::Testing::meanColor(picture, band);
    };
    const QColor before = fill("FileViewErrorOverlay-report-before-focus");
    EXPECT_GT(before.blue(), before.red() + 60) << before.name().toStdString();
    report->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return report->hasFocus(); }));
    overlay->retryButton()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !report->hasFocus(); }));
    QCoreApplication::processEvents();
    const QColor after = fill("FileViewErrorOverlay-report-after-focus");
    EXPECT_TRUE(HV::Testing::isNear(after, before, 12))
        << before.name().toStdString() << " then " << after.name().toStdString();
}

// Retry All (Alt held) clears only the files that ended with an error; in a
// stitching group Retry clears every file; a known cause is explained.
// An encoder that says it succeeded but leaves a cut-off file: the row is
// covered with the output's problem in words, the broken output is gone
// and the original, marked for removal, stays.
TEST_F(FileViewErrorOverlayTest, AnOutputThatDoesNotReadBackCoversTheRowWithItsProblem)
{
    const std::shared_ptr<MediaFile> file = clip(QStringLiteral("cut.mov"));
    ASSERT_NE(file, nullptr);
    file->setRemoveOriginalAfterConversion(true);
    // The encoder of the output (a file named after the clip, whatever
    // folder it is written in first) writes the first 2 KB of its input
    // there and exits with 0; every other run (the probes, the thumbnails)
    // is the real FFmpeg's.
    const QString encoder = m_folder.filePath(QStringLiteral("cutting-ffmpeg"));
    QFile script(encoder);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nfor word; do [ \"$previous\" = -i ] && input=$word; previous=$word; output=$word; done\n"
                 "case \"$output\" in \"$input\") exec ffmpeg \"$@\" ;; */cut.*|*'/cut - '*) ;; *) exec ffmpeg \"$@\" ;; esac\n"
                 "head -c 2048 \"$input\" > \"$output\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray savedPath = qgetenv("HV_FFMPEG_PATH");
    const bool hadPath = qEnvironmentVariableIsSet("HV_FFMPEG_PATH");
    qputenv("HV_FFMPEG_PATH", encoder.toLocal8Bit());
    const auto made = group(QStringLiteral("cut"), {file});
    auto* view = new FileView(*file);
    Host host(view, QRect(12, 12, 420, FileView::cardHeight), QSize(444, 130));
    host.show();
    const std::shared_ptr<Conversion> conversion = convert(*made, file);
    if (hadPath)
        qputenv("HV_FFMPEG_PATH", savedPath);
    else
        qunsetenv("HV_FFMPEG_PATH");
    ASSERT_TRUE(conversion && conversion->error().has_value());
    ASSERT_TRUE(conversion->userPresentableError().has_value());
    const QString problem = conversion->userPresentableError()->message;
    EXPECT_EQ(problem, QStringLiteral("“") + conversion->destinationURL().fileName()
                           + QStringLiteral("” is incomplete: it cannot be opened."));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return view->findChild<FileViewErrorOverlay*>() != nullptr; }));
    const FileViewParts::WrappingLabel* message = view->findChild<FileViewErrorOverlay*>()->messageLabel();
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), problem);
    HV::Testing::saveScreenshot(&host, QStringLiteral("FileViewErrorOverlay-broken-output"));
    EXPECT_EQ(outputs(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(file->url().toLocalFile()));
}

TEST_F(FileViewErrorOverlayTest, RetryAllAndStitching)
{
    const std::shared_ptr<MediaFile> good = clip(QStringLiteral("good.mov"), 1);
    const std::shared_ptr<MediaFile> first = brokenClip(QStringLiteral("first.mov"));
    const std::shared_ptr<MediaFile> second = brokenClip(QStringLiteral("second.mov"));
    const std::shared_ptr<MediaFile> waiting = clip(QStringLiteral("waiting.mov"), 1);
    const auto made = group(QStringLiteral("retry"), {good, first, second, waiting});
    const std::shared_ptr<Conversion> succeeded = convert(*made, good);
    ASSERT_TRUE(convert(*made, first));
    ASSERT_TRUE(convert(*made, second));
    const std::shared_ptr<Conversion> pending = attachWaitingConversion(*made, waiting);

    FileViewErrorOverlay overlay(*first, *first->conversion()->error());
    overlay.resize(420, FileView::cardHeight);
    overlay.show();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(&overlay, &press);
    EXPECT_EQ(overlay.retryButton()->accessibleName(), QStringLiteral("Retry All"));
    overlay.retry();
    EXPECT_EQ(first->conversion(), nullptr);
    EXPECT_EQ(second->conversion(), nullptr);
    EXPECT_EQ(good->conversion(), succeeded);
    EXPECT_EQ(waiting->conversion(), pending);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(&overlay, &release);
    EXPECT_EQ(overlay.retryButton()->accessibleName(), QStringLiteral("Retry"));

    GroupCustomizations customizations = made->customizations();
    customizations.isStitching = true;
    made->setCustomizations(customizations);
    overlay.retry();
    EXPECT_EQ(good->conversion(), nullptr);
    EXPECT_EQ(waiting->conversion(), nullptr);

    // A full disk is explained, and never reported.
    const ScopedLastAddress address(QStringLiteral("someone@example.org"));
    FileViewErrorOverlay full(*good, cannedError(QStringLiteral("frame: No space left on device")));
    full.show();
    full.report();
    ASSERT_TRUE(full.alert());
    EXPECT_EQ(full.alert()->text(), QStringLiteral("There is no more space left on your hard drive."));
    EXPECT_EQ(full.alert()->informativeText(), QStringLiteral("Remove unnecessary files and try the conversion again."));
    EXPECT_FALSE(full.reportSheet());
    full.alert()->accept();
}

// With a stored address the overlay asks, then sends: "Sending report..."
// while the report is under way and "Report sent!" after it, with Retry
// still offered.
TEST_F(FileViewErrorOverlayTest, OneClickReport)
{
    TestHTTPServer server;
    const ScopedWebService service(server);
    server.setResponse("/updates/feed.xml", TestHTTPServer::answer(200, currentFeed()));
    server.setResponse("/conversion_error.php", TestHTTPServer::answer(200, "ok"));
    const ScopedLastAddress address(QStringLiteral("someone@example.org"));
    const std::shared_ptr<MediaFile> file = clip(QStringLiteral("reported.mov"), 1);
    group(QStringLiteral("reported"), {file});
    auto* overlay = new FileViewErrorOverlay(*file, cannedError(QStringLiteral("Invalid data found when processing input")));
    Host host(overlay, QRect(12, 12, 420, FileView::cardHeight), QSize(444, 130));
    host.setPalette(QPalette(Qt::black));
    host.show();

    overlay->report();
    QMessageBox* confirmation = overlay->alert();
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(confirmation->text(),
              QStringLiteral("Would you like to automatically send the report from the last email address used?"));
    EXPECT_EQ(confirmation->informativeText(),
              QStringLiteral("Last time you've used this email address: someone@example.org"));
    HV::Testing::saveScreenshot(confirmation, QStringLiteral("FileViewErrorOverlay-confirmation"));
    ASSERT_TRUE(HV::Testing::pressButton(confirmation, QStringLiteral("Send...")));
    EXPECT_TRUE(overlay->isSending());
    EXPECT_EQ(overlay->statusLabel()->text(), QStringLiteral("Sending report..."));
    EXPECT_FALSE(overlay->reportButton()->isVisible());
    QCoreApplication::processEvents();
    HV::Testing::saveScreenshot(&host, QStringLiteral("FileViewErrorOverlay-sending"));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return overlay->didSendReport(); }, 60000));
    EXPECT_EQ(overlay->statusLabel()->text(), QStringLiteral("Report sent!"));
    EXPECT_FALSE(overlay->reportButton()->isVisible());
    EXPECT_TRUE(overlay->retryButton()->isVisible());
    QCoreApplication::processEvents();
    HV::Testing::saveScreenshot(&host, QStringLiteral("FileViewErrorOverlay-sent"));
    int posts = 0;
    for (const TestHTTPServer::Request& request : server.requests())
        posts += request.path == "/conversion_error.php" ? 1 : 0;
    EXPECT_EQ(posts, 1);

    // "Use Other Email..." opens the sheet with the stored address.
    overlay->report();
    ASSERT_TRUE(overlay->alert());
    ASSERT_TRUE(HV::Testing::pressButton(overlay->alert(), QStringLiteral("Use Other Email...")));
    ASSERT_TRUE(overlay->reportSheet());
    EXPECT_EQ(overlay->reportSheet()->emailField()->text(), QStringLiteral("someone@example.org"));
    overlay->reportSheet()->reject();
}
