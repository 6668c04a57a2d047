/*
 * Takes one automation URL through the question it raises, with the real dialog, a real audio file
 * and the shared queue. The fixture makes the application ask first, then builds a URL that
 * requests a conversion, the removal of the original and a callback. ask() hands this URL to the
 * intake, waits until the shared confirmation processor holds a request and opens a view on it.
 * The tests answer by click, by key or by destroying the view, then look at the log, the queue,
 * the opened URLs and the disk. ask() takes whichever request is current, so an earlier question
 * has to be answered before it is called again.
 */
#include "IntakeTestSupport.h"

#include "HVCoreUI/tests/support/Screenshots.h"
#include "Talvo_4/FileIntake/AutomationURLConfirmationView.h"
#include "Talvo_4/tests/TalvoTestSupport.h"

#include "TalvoKit/Conversion/Conversion.h"

#include "HVCore/Foundation/URLExtensions.h"
#include "HVCore/tests/LogCapture.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

using namespace IntakeTesting;

namespace {

// The test URL has no source parameter, and its group is still expected to name Gullwing as the
// sender.
const QString groupName = QStringLiteral("From Gullwing \u2192 MP3");

// Joins the texts of all labels in the box, so a search need not know which label holds which
// part. A label returns its text as it was set, markup included, which is why the caller escapes
// what it looks for.
QString shownText(const QMessageBox& box)
{
    QStringList texts;
    for (const QLabel* label : box.findChildren<QLabel*>())
        texts.append(label->text());
    return texts.join(QLatin1Char('\n'));
}

class AutomationURLConfirmationTest : public IntakeTest
{
protected:
    // The files these URLs name are read: the requests walk them
    // themselves, with a step of their own for each file.
    ScopedHook<FileProcessor::BatchHandler> m_walks{&FileProcessor::setBatchHandler, {}};

    void SetUp() override
    {
        IntakeTest::SetUp();
        setAllowsWithoutAsking(false);
        // With automatic start on, an allowed request runs to its end without a further step in
        // the test.
        setAutomaticStart(true);
        QDir(m_folder.path()).mkdir(QStringLiteral("moved"));
        TalvoKitSettings::kit().setRemoveOriginalFilesAction(
            RemoveAction::customMove(QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("moved")))));
        m_wav = TalvoTestSupport::makeAudio(m_folder.filePath(QStringLiteral("in.wav")), 3);
        m_url = QUrl(QStringLiteral("talvo://") + m_wav
                     + QStringLiteral("?action=convert&preset=MP3&remove_original=true&callback=myapp://done?id%3D7"));
    }

    // Hands the URL to the intake and opens the question once it is asked.
    std::unique_ptr<AutomationURLConfirmationView> ask()
    {
        FileProcessor::shared().processURLs({m_url});
        AutomationURLConfirmationProcessor& processor = AutomationURLConfirmationProcessor::shared();
        // The wait keeps the event loop running, as the request only turns up after the intake has
        // had its turn. On a timeout the caller gets null and has to stop, hence the ASSERT_NE
        // after the calls.
        if (!QTest::qWaitFor([&] { return processor.currentRequest().has_value(); }, 5000)) {
            ADD_FAILURE() << "no question was asked";
            return nullptr;
        }
        auto view = std::make_unique<AutomationURLConfirmationView>(*processor.currentRequest());
        view->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return view;
    }

    QString m_wav;
    QUrl m_url;
};

} // namespace

// The question names the sender, the file, the preset, the removal the
// user's setting makes and the callback; "Don't Allow" is the default and
// lets nothing happen.
TEST_F(AutomationURLConfirmationTest, DontAllowLeavesEverythingAlone)
{
    // Taken before the URL is handed over, to show at the end that refusing left the bytes of the
    // original as they were.
    const QByteArray digest = TalvoTestSupport::digest(m_wav);
    LogCapture log;
    std::unique_ptr<AutomationURLConfirmationView> view = ask();
    ASSERT_NE(view, nullptr);
    // Nothing is read or made while the question waits.
    EXPECT_EQ(findGroup(groupName), nullptr);
    HV::Testing::saveScreenshot(view.get(), QStringLiteral("automation-url-question"));

    const QString shown = shownText(*view);
    EXPECT_TRUE(shown.contains(QStringLiteral("Another application asks Talvo to convert files."))) << shown.toStdString();
    // The callback is looked for in its decoded form, with id=7 and not id%3D7. Each part is
    // HTML-escaped first, because a character such as "&" in the folder's path would appear as
    // "&amp;" in the label.
    for (const QString& part : {QStringLiteral("Gullwing"), m_wav, QStringLiteral("Preset: MP3"),
                                QStringLiteral("moved to the folder ") + m_folder.filePath(QStringLiteral("moved")),
                                QStringLiteral("myapp://done?id=7")})
        EXPECT_TRUE(shown.contains(part.toHtmlEscaped())) << part.toStdString() << " in " << shown.toStdString();
    EXPECT_EQ(view->defaultButton(), view->dontAllowButton());
    EXPECT_EQ(view->escapeButton(), view->dontAllowButton());
    EXPECT_EQ(view->allowButton()->text(), QStringLiteral("Allow"));
    EXPECT_EQ(view->dontAllowButton()->text(), QStringLiteral("Don't Allow"));

    QTest::mouseClick(view->dontAllowButton(), Qt::LeftButton);
    // One LogCapture spans the whole test, so the counts add up: 1 after the click, 2 after
    // Escape, 3 after the view is destroyed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.count(QStringLiteral("The user did not allow the automation URL ")) == 1; },
                                5000));
    EXPECT_FALSE(AutomationURLConfirmationProcessor::shared().currentRequest().has_value());
    // A group that must not appear gives nothing to wait for, so the test allows a late one some
    // time before it looks.
    QTest::qWait(200);
    EXPECT_EQ(findGroup(groupName), nullptr);
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_EQ(TalvoTestSupport::digest(m_wav), digest);

    // Escape answers the same, and so does a question that goes unanswered.
    view = ask();
    ASSERT_NE(view, nullptr);
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.count(QStringLiteral("The user did not allow the automation URL ")) == 2; },
                                5000));
    view = ask();
    ASSERT_NE(view, nullptr);
    // Destroying the view without pressing a button stands for the unanswered question, and has to
    // be logged as a refusal too.
    view.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.count(QStringLiteral("The user did not allow the automation URL ")) == 3; },
                                5000));
    QTest::qWait(100);
    EXPECT_EQ(findGroup(groupName), nullptr);
    EXPECT_TRUE(m_opened.isEmpty());
}

// "Allow": the file converts, the original goes where the remove action
// says, and the callback is opened with success.
TEST_F(AutomationURLConfirmationTest, AllowConvertsRemovesTheOriginalAndCallsBack)
{
    std::unique_ptr<AutomationURLConfirmationView> view = ask();
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view->allowButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return findGroup(groupName) != nullptr; }, 30000));
    const std::shared_ptr<ConversionGroup> group = findGroup(groupName);
    // A long limit, since this is a real conversion; the wait ends as soon as the file is counted
    // as completed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return group->state().numberOfCompletedFiles == 1; }, 120000));
    // The callback is waited for separately, as it may come after the file has been counted as
    // completed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_opened.size() == 1; }, 5000));

    const std::shared_ptr<Conversion> conversion = group->files()[0]->conversion();
    ASSERT_NE(conversion, nullptr);
    EXPECT_FALSE(conversion->error().has_value());
    EXPECT_EQ(TalvoTestSupport::probe(conversion->destinationURL().toLocalFile()).formatName, QStringLiteral("mp3"));
    // Both checks are needed: the first alone would also pass if the original had been deleted
    // instead of moved.
    EXPECT_FALSE(QFileInfo::exists(m_wav));
    EXPECT_TRUE(QFileInfo::exists(m_folder.filePath(QStringLiteral("moved/in.wav"))));

    EXPECT_EQ(m_opened[0].scheme(), QStringLiteral("myapp"));
    EXPECT_EQ(m_opened[0].host(), QStringLiteral("done"));
    // The result is added to the callback's own query, so id=7 must still be there beside
    // success=true.
    const QMap<QString, QString> query = HV::URL::queryDictionary(m_opened[0]);
    EXPECT_EQ(query.value(QStringLiteral("id")), QStringLiteral("7"));
    EXPECT_EQ(query.value(QStringLiteral("success")), QStringLiteral("true"));
}

// With the user's setting on, no question is asked.
TEST_F(AutomationURLConfirmationTest, TheSettingSkipsTheQuestion)
{
    setAllowsWithoutAsking(true);
    // Without automatic start the file stays unconverted in the queue, where its removal flag and
    // callback can be read as the URL set them.
    setAutomaticStart(false);
    FileProcessor::shared().processURLs({m_url});
    ASSERT_TRUE(QTest::qWaitFor([] { return findGroup(groupName) != nullptr; }, 30000));
    EXPECT_FALSE(AutomationURLConfirmationProcessor::shared().currentRequest().has_value());
    const std::shared_ptr<MediaFile> file = findGroup(groupName)->files().value(0);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->removeOriginalAfterConversion());
    EXPECT_EQ(file->callbackURL(), QUrl(QStringLiteral("myapp://done?id=7")));
}
