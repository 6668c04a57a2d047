/*
 * Drives the repair sheet as a user would, with real clicks and keys, against the processor shared
 * by the whole process. A test writes a recording, asks about it through a coroutine, waits until
 * that request is current and opens a sheet for it. The coroutine's flag then shows exactly when
 * the asker was let go. Because processor, video group, settings and temporary folder outlive a
 * single test, the tests compare with values taken beforehand, and the fixture drains requests
 * left open.
 */
#include "HVCoreUI/tests/support/Screenshots.h"
#include "Talvo_4/FileIntake/IPCameraFileFixView.h"
#include "Talvo_4/FileIntake/IPCameraFileProcessor.h"
#include "Talvo_4/tests/TalvoTestSupport.h"

#include "Cadmend/tests/IPCameraRecording.h"

#include "TalvoKit/Queue/ConversionGroup.h"

#include "Spawnery/Spawnery.h"

#include "HVCore/Application/HVAnalytics.h"
#include "HVCore/Application/WebService.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Settings/SettingsManager.h"
#include "HVCore/System/TemporaryDirectoryManager.h"
#include "HVCore/tests/TestHTTPServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Asks the shared processor as the intake does; `answered` turns true when
// the asker is resumed.
QCoro::Task<> ask(QUrl url, std::shared_ptr<bool> answered)
{
    // Url and flag are taken by value, so the suspended coroutine owns what it needs however long
    // the answer takes, even when the caller's variables are gone.
    auto asking = IPCameraFileProcessor::shared().requestUserInput(IPCameraFileProcessor::RequestPayload{url});
    co_await asking;
    *answered = true;
}

QStringList labelTexts(const QWidget& widget)
{
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>())
        texts.append(label->text());
    return texts;
}

QString sheetText(const QString& key, const QVariantList& arguments = {})
{
    return arguments.isEmpty() ? Localized(key, HVBundle::main()) : Localized(key, arguments, HVBundle::main());
}

bool waitForCurrentRequest(const QUrl& url)
{
    // The wait keeps the event loop running, so the asking coroutine can make progress meanwhile.
    // Comparing the URL as well keeps another request from being taken for this one. The result is
    // false after five seconds.
    return QTest::qWaitFor(
        [&] {
            const auto& current = IPCameraFileProcessor::shared().currentRequest();
            return current && current->payload().url == url;
        },
        5000);
}

class IPCameraFileFixViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A request left by somebody else would be current before this test's own, and openSheet()
        // would wait in vain, so the test stops here.
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_FALSE(IPCameraFileProcessor::shared().currentRequest().has_value());
        m_videoFilesBefore = ConversionGroup::video()->files().size();
    }

    void TearDown() override
    {
        // Questions a failed test left open are answered, so that the next
        // test starts with none.
        IPCameraFileProcessor& processor = IPCameraFileProcessor::shared();
        // Answering the current request makes the next pending one current, so the loop drains the
        // waiting requests too and ends when none is current.
        while (const auto& current = processor.currentRequest())
            processor.continueWith(current->id());
        // Gives work that the answers have posted to the event loop a chance to run before the
        // next test begins.
        QCoreApplication::processEvents();
    }

    QUrl makeRecording(const QString& name, const QByteArray& bytes) const
    {
        const QString path = m_folder.filePath(name);
        // A fatal assertion cannot be used in a function that returns a value, so a failed write
        // is recorded and the test goes on.
        EXPECT_TRUE(IPCameraRecording::write(path, bytes));
        return QUrl::fromLocalFile(path);
    }

    // Asks about the recording as the intake does, and opens the sheet for
    // the request once it is current; `m_answered` turns true when the asker
    // is resumed.
    std::unique_ptr<IPCameraFileFixView> openSheet(const QUrl& url)
    {
        // The task is kept in the fixture so that it lives as long as the test; the request is
        // answered well after this function has returned.
        m_asking.emplace(ask(url, m_answered));
        if (!waitForCurrentRequest(url)) {
            // The failure is recorded by hand and null returned, which is why the callers assert
            // the pointer before they use the sheet.
            ADD_FAILURE() << "no request for " << url.toString().toStdString();
            return nullptr;
        }
        auto sheet = std::make_unique<IPCameraFileFixView>(*IPCameraFileProcessor::shared().currentRequest());
        sheet->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
        return sheet;
    }

    // The video group gained nothing.
    void expectNothingQueued() const { EXPECT_EQ(ConversionGroup::video()->files().size(), m_videoFilesBefore); }

    // Shared with the coroutine, which holds its own reference, so the flag stays valid whichever
    // of the two goes first.
    std::shared_ptr<bool> m_answered = std::make_shared<bool>(false);
    std::optional<QCoro::Task<>> m_asking;

    QTemporaryDir m_folder;
    qsizetype m_videoFilesBefore = 0;
};

// "Continue" runs the repair tool: the spinner stands in Cancel's place until
// the sheet closes, the repaired MP4 (a UUID name in the temporary folder)
// joins the built-in video group, and the usage event is posted once.
TEST_F(IPCameraFileFixViewTest, ContinueRepairsAndQueuesTheRecording)
{
    // The usage event goes to the address in the settings, so a local server is put there before
    // the sheet can post anything. The setting is cleared again at the end of the test.
    TestHTTPServer server;
    server.setResponse("/analytics/event/", TestHTTPServer::answer(200, {}));
    SettingsManager& settings = SettingsManager::shared();
    settings.storeObject(server.url(QString()).toString(), WebService::baseURLSettingKey());

    const QUrl url = makeRecording(QStringLiteral("rec.264"), IPCameraRecording::recording());
    // Taken before the repair and compared after it, to show that the tool reads the recording
    // without changing it.
    const QByteArray recordingDigest = TalvoTestSupport::digest(url.toLocalFile());
    const std::unique_ptr<IPCameraFileFixView> opened = openSheet(url);
    ASSERT_TRUE(opened);
    IPCameraFileFixView& sheet = *opened;
    EXPECT_EQ(labelTexts(sheet), (QStringList{QStringLiteral("Talvo needs to fix 'rec.264' before it can be used."),
                                              QStringLiteral("This process can take a few minutes depending on the file size.")}));
    EXPECT_EQ(sheet.continueButton()->text(), QStringLiteral("Continue"));
    EXPECT_TRUE(sheet.cancelButton()->isVisible());
    EXPECT_FALSE(sheet.spinner()->isVisible());
    HV::Testing::saveScreenshot(&sheet, QStringLiteral("IPCameraFileFixView-question"));

    QTest::mouseClick(sheet.continueButton(), Qt::LeftButton);
    // These checks follow the click with no wait, so the sheet must switch to its running state
    // within the click itself.
    EXPECT_TRUE(sheet.isRunning());
    EXPECT_FALSE(sheet.continueButton()->isEnabled());
    EXPECT_FALSE(sheet.cancelButton()->isVisible());
    EXPECT_TRUE(sheet.spinner()->isVisible());
    HV::Testing::saveScreenshot(&sheet, QStringLiteral("IPCameraFileFixView-running"));

    // The real tool runs here on a whole recording, hence the wait of up to two minutes; it ends
    // as soon as the sheet is hidden.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.isVisible(); }, 120000));
    EXPECT_FALSE(sheet.error().has_value()) << sheet.error()->errorDescription().toStdString();
    EXPECT_TRUE(*m_answered);
    EXPECT_FALSE(IPCameraFileProcessor::shared().currentRequest().has_value());

    const QFileInfo destination(sheet.destinationURL().toLocalFile());
    // The name is 8, 4, 4, 4 and 12 uppercase hex digits joined by hyphens, with the extension
    // .mp4 and nothing before or after.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.mp4$"))
                    .match(destination.fileName())
                    .hasMatch())
        << destination.fileName().toStdString();
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link, which would make equal folders differ as text.
    EXPECT_EQ(QFileInfo(destination.path()).canonicalFilePath(),
              QFileInfo(TemporaryDirectoryManager::temporaryDirectoryPath()).canonicalFilePath());
    std::shared_ptr<MediaFile> queued;
    for (const std::shared_ptr<MediaFile>& file : ConversionGroup::video()->files()) {
        // The file is looked up by name alone, which is enough since the name is a fresh UUID.
        if (QFileInfo(file->url().toLocalFile()).fileName() == destination.fileName())
            queued = file;
    }
    ASSERT_TRUE(queued);
    EXPECT_EQ(queued->mediaFileType(), MediaFile::FileType::video);
    EXPECT_EQ(ConversionGroup::video()->files().size(), m_videoFilesBefore + 1);
    EXPECT_EQ(TalvoTestSupport::digest(url.toLocalFile()), recordingDigest);

    const QByteArray event = "event=" + (HVAnalytics::appName() + QStringLiteral(".usage.ip.camera.fix.up")).toUtf8();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !server.requests().isEmpty(); }, 10000));
    // The first wait ends with the first request. This further pause gives a second one time to
    // arrive, so that the count of one below means something.
    QTest::qWait(200);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().path, QByteArray("/analytics/event/"));
    EXPECT_EQ(server.requests().first().body, event);

    // The group is shared by the whole process and the fixture's TearDown does not empty it, so
    // the test takes its own file out again.
    ConversionGroup::video()->removeFile(*queued);
    settings.storeObject(QVariant(), WebService::baseURLSettingKey());
}

// Two recordings: the second waits until the first is answered. Cancel (and
// Escape) before "Continue" answers the request, runs no tool and queues
// nothing; a "%" in a file name is shown as it is.
TEST_F(IPCameraFileFixViewTest, OneRequestAtATimeAndCancel)
{
    const QUrl first = makeRecording(QStringLiteral("rec.264"), IPCameraRecording::fileHeader());
    const QUrl second = makeRecording(QStringLiteral("cam%d 50%.sec"), IPCameraRecording::fileHeader());
    const QStringList temporaryBefore = TalvoTestSupport::folderEntries(TemporaryDirectoryManager::temporaryDirectoryPath());
    // Two askers need a flag each; the fixture's single flag could not tell which of them was
    // resumed.
    auto firstAnswered = std::make_shared<bool>(false);
    auto secondAnswered = std::make_shared<bool>(false);
    auto askingFirst = ask(first, firstAnswered);
    auto askingSecond = ask(second, secondAnswered);
    // One request is current and is not counted as pending, so two askers give a pending count of
    // one.
    ASSERT_TRUE(QTest::qWaitFor([] { return IPCameraFileProcessor::shared().pendingRequests().size() == 1; }, 5000));
    ASSERT_TRUE(IPCameraFileProcessor::shared().currentRequest().has_value());
    EXPECT_EQ(IPCameraFileProcessor::shared().currentRequest()->payload().url, first);
    EXPECT_EQ(IPCameraFileProcessor::shared().pendingRequests().first().payload().url, second);

    {
        // The block ends the first sheet's life before the second request is looked at.
        IPCameraFileFixView sheet(*IPCameraFileProcessor::shared().currentRequest());
        sheet.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        QTest::mouseClick(sheet.cancelButton(), Qt::LeftButton);
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_FALSE(sheet.isRunning());
        EXPECT_TRUE(*firstAnswered);
        // Answering the first request only moves the second one up; its asker has to go on waiting
        // for an answer of its own.
        EXPECT_FALSE(*secondAnswered);
        EXPECT_FALSE(QFileInfo::exists(sheet.destinationURL().toLocalFile()));
    }
    ASSERT_TRUE(IPCameraFileProcessor::shared().currentRequest().has_value());
    EXPECT_EQ(IPCameraFileProcessor::shared().currentRequest()->payload().url, second);
    EXPECT_TRUE(IPCameraFileProcessor::shared().pendingRequests().isEmpty());

    IPCameraFileFixView sheet(*IPCameraFileProcessor::shared().currentRequest());
    sheet.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    // The name holds both "%d" and "%.", which would be changed or swallowed if it were ever used
    // as a format string.
    EXPECT_EQ(labelTexts(sheet).value(0), QStringLiteral("Talvo needs to fix 'cam%d 50%.sec' before it can be used."));
    HV::Testing::saveScreenshot(&sheet, QStringLiteral("IPCameraFileFixView-percent-name"));
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_TRUE(*secondAnswered);
    EXPECT_FALSE(IPCameraFileProcessor::shared().currentRequest().has_value());

    expectNothingQueued();
    // The same entries as before show that neither an output file nor a working folder was left
    // behind.
    EXPECT_EQ(TalvoTestSupport::folderEntries(TemporaryDirectoryManager::temporaryDirectoryPath()), temporaryBefore);
}

// A recording of 16 bytes gives FFmpeg nothing to read: the tool fails, the
// alert shows the generic execution error over the running sheet, and OK
// closes it without queueing anything or touching the recording.
TEST_F(IPCameraFileFixViewTest, AFailedRepairShowsTheAlert)
{
    const QUrl url = makeRecording(QStringLiteral("rec.264"), IPCameraRecording::fileHeader());
    const QByteArray recordingDigest = TalvoTestSupport::digest(url.toLocalFile());
    const std::unique_ptr<IPCameraFileFixView> opened = openSheet(url);
    ASSERT_TRUE(opened);
    IPCameraFileFixView& sheet = *opened;
    QTest::mouseClick(sheet.continueButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.errorAlert() != nullptr; }, 60000));
    QMessageBox* alert = sheet.errorAlert();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
    ASSERT_TRUE(sheet.error().has_value());
    try {
        // The sheet's error wraps the original exception. Throwing it again is how its type can be
        // checked; anything but a run error lands in the last handler and fails the test.
        std::rethrow_exception(sheet.error()->underlyingError());
    } catch (const Spawnery::RunError& error) {
        EXPECT_EQ(error.kind(), Spawnery::ExecutionError::generic);
        // The exit status is not fixed by the test but read from the end of the description:
        // "status 1." gives 1, and the alert must then name the same number.
        const QRegularExpressionMatch status =
            QRegularExpression(QStringLiteral("status (\\d+)\\.$")).match(error.errorDescription());
        ASSERT_TRUE(status.hasMatch()) << error.errorDescription().toStdString();
        EXPECT_EQ(alert->text(), sheetText(QStringLiteral("'%@' could not be repaired: the repair tool ended with status %d."),
                                           {QStringLiteral("rec.264"), status.captured(1).toInt()}));
    } catch (...) {
        ADD_FAILURE() << "not a run error: " << sheet.error()->errorDescription().toStdString();
    }
    EXPECT_TRUE(sheet.isVisible());
    // The asker is held until the alert is dismissed, so a failure alone does not answer the
    // request.
    EXPECT_FALSE(*m_answered);
    HV::Testing::saveScreenshot(alert, QStringLiteral("IPCameraFileFixView-alert"));

    QTest::mouseClick(alert->button(QMessageBox::Ok), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet.isVisible(); }, 5000));
    EXPECT_TRUE(*m_answered);
    // The running state is not taken back after a failure: the sheet closes from it and never
    // returns to its question.
    EXPECT_TRUE(sheet.isRunning());
    expectNothingQueued();
    EXPECT_EQ(TalvoTestSupport::digest(url.toLocalFile()), recordingDigest);
}

// Escape while the tool runs cancels it; the runner's cancellation shows on
// the alert, and its OK answers the request.
TEST_F(IPCameraFileFixViewTest, EscapeWhileRunningCancelsTheTool)
{
    const std::unique_ptr<IPCameraFileFixView> opened =
        openSheet(makeRecording(QStringLiteral("rec.264"), IPCameraRecording::recording()));
    ASSERT_TRUE(opened);
    IPCameraFileFixView& sheet = *opened;
    QTest::mouseClick(sheet.continueButton(), Qt::LeftButton);
    // Sent right after the click, without a wait, so the cancellation must also work when the tool
    // has barely started.
    QTest::keyClick(&sheet, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.errorAlert() != nullptr; }, 60000));
    EXPECT_EQ(sheet.errorAlert()->text(), Spawnery::CancellationError().errorDescription());
    EXPECT_FALSE(*m_answered);
    // Closing the sheet with the alert up leaves like its OK, alert and all.
    const QPointer<QMessageBox> alert = sheet.errorAlert();
    sheet.close();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_TRUE(!alert || !alert->isVisible());
    EXPECT_TRUE(*m_answered);
    expectNothingQueued();
}

// A sheet that goes away unanswered still answers its request.
TEST_F(IPCameraFileFixViewTest, DestroyingTheSheetAnswers)
{
    std::unique_ptr<IPCameraFileFixView> sheet =
        openSheet(makeRecording(QStringLiteral("rec.264"), IPCameraRecording::fileHeader()));
    ASSERT_TRUE(sheet);
    // No button was pressed and the sheet was not closed first, so the answer can come only from
    // its destruction. Without it the asker would stay suspended and later requests would queue
    // behind it.
    sheet.reset();
    EXPECT_TRUE(*m_answered);
    EXPECT_FALSE(IPCameraFileProcessor::shared().currentRequest().has_value());
}

} // namespace
