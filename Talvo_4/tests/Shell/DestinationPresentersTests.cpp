/*
 * Tests the two dialogs behind a conversion's destination: the question for a folder and the
 * warning about a FAT volume. The fixture installs the presenters under test, clears the
 * destination settings so that starting a group has to ask, and puts everything back afterwards.
 * Three tests start a group holding one clip and one calls the warning directly. In all of them a
 * dialog observer gets hold of the dialog and a timer acts from the event loop, which runs while
 * the test waits for the task. Settings, presenters and the conversion queue are shared by the
 * process, so what a test changes there has to be undone.
 */
#include "Talvo_4/Shell/DestinationPresenters.h"

#include "TalvoTestSupport.h"

#include "TalvoKit/Conversion/AllDoneResponseProcessor.h"
#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/tests/ScopedHook.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"
#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/tests/TalvoKitTestSetup.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

using namespace TalvoTestSupport;

namespace {

// The kit asks only the main application for a folder; the test binary
// plays it while a test runs, with the presenters installed.
class DestinationQuestions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both settings are read before they are overwritten, since TearDown restores exactly
        // these values.
        m_beside = TalvoKitSettings::kit().saveFilesToSourceFolder();
        m_fixed = TalvoKitSettings::kit().fixedDestinationURL();
        // With files not saved beside their source and no fixed folder, the start finds no
        // destination in the settings, which is the reason the folder question is expected to
        // give.
        TalvoKitSettings::kit().setSaveFilesToSourceFolder(false);
        TalvoKitSettings::kit().setFixedDestinationURL(std::nullopt);
        // Setting a presenter hands back the one it replaces, and that is kept for TearDown.
        m_presenter = DestinationPanel::setPresenter(&DestinationPresenters::chooseFolder);
        m_warning = DestinationPanel::setWarningPresenter(&DestinationPresenters::warnAboutFAT);
    }
    void TearDown() override
    {
        // A group is still held here when a test keeps it to its end or leaves early at a failed
        // ASSERT. The shared queue was given it as well, so dropping the pointer alone would not
        // empty it.
        if (m_group)
            m_group->removeAllFiles();
        DestinationPanel::setPresenter(m_presenter);
        DestinationPanel::setWarningPresenter(m_warning);
        TalvoKitSettings::kit().setSaveFilesToSourceFolder(m_beside);
        TalvoKitSettings::kit().setFixedDestinationURL(m_fixed);
        AllDoneResponseProcessor& allDone = AllDoneResponseProcessor::shared();
        // The event loop gets 50 ms first, so that an all-done request raised late by a conversion
        // is already there when the loop below answers them.
        QTest::qWait(50);
        // Requests are answered one after another by id until none is current, so that none waits
        // for the next test.
        while (allDone.currentRequest())
            allDone.continueWith(allDone.currentRequest()->id());
    }

    // Makes a group with one recognised audio clip, adds it to the shared queue and remembers it
    // in m_group for TearDown. Recognition is a coroutine, waited for here so that tests get a
    // finished group. A second call writes the same clip path again and replaces m_group, so a
    // test that loops empties the earlier group first.
    std::shared_ptr<ConversionGroup> groupWithClip()
    {
        const QString clip = makeAudio(m_folder.filePath(QStringLiteral("clip.wav")), 1);
        auto making = MediaFileFactory::mediaFile(QUrl::fromLocalFile(clip), {.suppressLogging = true, .detectSideFiles = false});
        std::unique_ptr<MediaFile> file = QCoro::waitFor(std::move(making));
        EXPECT_NE(file, nullptr);
        file->setRemoveOriginalAfterConversion(false);
        m_group = std::make_shared<ConversionGroup>(QStringLiteral("Clip"), QUuid::createUuid().toString());
        m_group->setPreset(PresetRegistry::shared().presetNamed(QStringLiteral("MP3")));
        m_group->addFiles({std::shared_ptr<MediaFile>(std::move(file))}, ConversionGroup::FileAddingMode::regular);
        ConversionQueue::shared().addGroup(m_group);
        return m_group;
    }

    // Holds the clip and the chosen folders; the directory is deleted with the fixture, which is
    // after TearDown has emptied the group.
    QTemporaryDir m_folder;
    std::shared_ptr<ConversionGroup> m_group;
    bool m_beside = true;
    std::optional<QUrl> m_fixed;
    DestinationPanel::Presenter m_presenter;
    DestinationPanel::WarningPresenter m_warning;
    // Being a member, it is in force before SetUp runs and until after TearDown.
    ScopedMainApplication m_mainApplication;
};

TEST_F(DestinationQuestions, TheFolderQuestionStoresTheChoiceOnTheGroupOrCancels)
{
    const QString chosen = m_folder.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    // The choosing round goes first. The cancelling round uses a new group, so the folder stored
    // on the first one cannot answer for it.
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancel" : "choose");
        const std::shared_ptr<ConversionGroup> group = groupWithClip();
        QString title;
        QString question;
        bool applyChecked = false;
        ScopedHook<DestinationPresenters::DialogObserver> observer{
            &DestinationPresenters::setDialogObserver, [&](QDialog* dialog) {
                title = dialog->windowTitle();
                if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("DestinationPanelMessage")))
                    question = label->text();
                applyChecked = dialog->findChild<QCheckBox*>()->isChecked();
                auto* files = qobject_cast<QFileDialog*>(dialog);
                // The answer comes from a timer so that the observer returns first and the dialog
                // is answered from the event loop. The dialog is the timer's context, so nothing
                // fires once it is gone. The pointers are captured by value because the observer's
                // own variables have ended by then.
                QTimer::singleShot(100, dialog, [files, dialog, cancel, chosen] {
                    if (cancel) {
                        dialog->reject();
                        return;
                    }
                    // A folder dialog with no name typed takes the folder it shows.
                    files->setDirectory(chosen);
                    files->selectFile(QString());
                    // accept() is protected in QFileDialog but public in QDialog. The call is
                    // virtual, so the file dialog's own version still runs.
                    static_cast<QDialog*>(files)->accept();
                });
            }};
        auto starting = group->start();
        QCoro::waitFor(std::move(starting));
        EXPECT_EQ(title, QStringLiteral("Select destination for 'clip.wav':"));
        // It says why it asks.
        EXPECT_TRUE(question.endsWith(QStringLiteral("\nNo destination folder is set in the settings."))) << question.toStdString();
        EXPECT_TRUE(applyChecked);
        if (cancel) {
            EXPECT_EQ(group->files().first()->conversion(), nullptr);
        } else {
            ASSERT_TRUE(group->destinationDirectoryURL());
            // Both paths are cleaned, so a trailing or doubled separator makes no difference.
            EXPECT_EQ(QDir::cleanPath(group->destinationDirectoryURL()->toLocalFile()), QDir::cleanPath(chosen));
            EXPECT_NE(group->files().first()->conversion(), nullptr);
        }
        // Emptied and released before the next round makes its own group from the same clip path.
        group->removeAllFiles();
        m_group.reset();
    }
}

TEST_F(DestinationQuestions, TheFATWarningAnswersTrueForAnotherFolder)
{
    for (const bool different : {true, false}) {
        QString text;
        QString informative;
        ScopedHook<DestinationPresenters::DialogObserver> observer{
            &DestinationPresenters::setDialogObserver, [&](QDialog* dialog) {
                auto* alert = qobject_cast<QMessageBox*>(dialog);
                text = alert->text();
                informative = alert->informativeText();
                QTimer::singleShot(50, alert, [alert, different] {
                    for (QAbstractButton* button : alert->buttons()) {
                        // With different true, the button with this text matches (true == true)
                        // and is clicked; with different false, the first button with another text
                        // does (false == false). The answer must therefore equal different in both
                        // rounds.
                        if ((button->text() == QStringLiteral("Select Different Destination...")) == different) {
                            button->click();
                            return;
                        }
                    }
                });
            }};
        // The kit's own texts.
        const HVBundle& kit = HV::Bundle::talvoKit();
        const QString message = Localized(
            QStringLiteral("The file system at this destination has a limit for how large files can be stored on it. "
                           "If the converted file is larger than the limit, the conversion will fail."),
            kit);
        const QString reason = Localized(QStringLiteral("FAT 32 file system has a limit of 4GB and FAT 16 file system "
                                                        "has a limit of 2GB. It is recommended to select a different "
                                                        "destination."),
                                         kit);
        EXPECT_EQ(QCoro::waitFor(DestinationPresenters::warnAboutFAT(
                      message, reason, Localized(QStringLiteral("Select Different Destination..."), kit))),
                  different);
        EXPECT_EQ(text, message);
        EXPECT_TRUE(text.contains(QStringLiteral("has a limit")));
        EXPECT_EQ(informative, reason);
    }
}

// Both questions are open while the event loop runs: the start hands back
// before they are answered, and a timer fires while each is shown. Keeping
// the folder on the FAT volume uses it for the group.
TEST_F(DestinationQuestions, TheQuestionsAreAwaitedWhileTheEventLoopRuns)
{
    const QString chosen = m_folder.filePath(QStringLiteral("stick"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    // Reports the chosen folder, and no other, as a FAT volume, so the warning appears without a
    // real one.
    const ScopedHook<DestinationPanel::FATVolumeCheck> fat{
        &DestinationPanel::setFATVolumeCheck, [chosen](const QUrl& folder) {
            return QDir::cleanPath(folder.toLocalFile()) == QDir::cleanPath(chosen);
        }};
    const std::shared_ptr<ConversionGroup> group = groupWithClip();
    bool startReturned = false;
    QStringList shown; // each dialog's class, when its timer fired while it was shown and the start had returned
    ScopedHook<DestinationPresenters::DialogObserver> observer{
        &DestinationPresenters::setDialogObserver, [&](QDialog* dialog) {
            // A zero timer waits for the next turn of the event loop. If start() held the caller
            // in a loop of its own, the timer would fire while startReturned was still false and
            // shown would stay empty.
            QTimer::singleShot(0, dialog, [&, dialog] {
                if (startReturned && dialog->isVisible())
                    shown << QString::fromLatin1(dialog->metaObject()->className());
                // Drawn before it is pictured, on a real display too.
                EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
                if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
                    HV::Testing::saveScreenshot(dialog, QStringLiteral("DestinationPanel-Chooser"));
                    files->setDirectory(chosen);
                    files->selectFile(QString());
                    static_cast<QDialog*>(files)->accept();
                } else if (auto* alert = qobject_cast<QMessageBox*>(dialog)) {
                    HV::Testing::saveScreenshot(dialog, QStringLiteral("DestinationPanel-FATWarning"));
                    // The escape button stands for keeping the folder, so the group is expected to
                    // end up with it and to convert.
                    alert->escapeButton()->click();
                }
            });
        }};
    auto starting = group->start();
    startReturned = true;
    QCoro::waitFor(std::move(starting));
    // The exact list also proves the order, and that keeping the folder does not bring up the
    // chooser a second time.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("QFileDialog"), QStringLiteral("QMessageBox")}));
    ASSERT_TRUE(group->destinationDirectoryURL());
    EXPECT_EQ(QDir::cleanPath(group->destinationDirectoryURL()->toLocalFile()), QDir::cleanPath(chosen));
    EXPECT_NE(group->files().first()->conversion(), nullptr);
}

// A question whose window goes away unanswered ends as cancelled: the start
// finishes, nothing is converted and no folder is kept. The main window
// deletes itself when it is closed.
TEST_F(DestinationQuestions, AQuestionWhoseWindowGoesAwayEndsAsCancelled)
{
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "window closed" : "window deleted");
        // A QPointer turns null when its object is deleted, which is how the test sees that the
        // window, and below the dialog, are gone.
        QPointer<QWidget> window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->resize(400, 300);
        ASSERT_TRUE(HV::Testing::showActivated(window));
        const std::shared_ptr<ConversionGroup> group = groupWithClip();
        QPointer<QDialog> asked;
        ScopedHook<DestinationPresenters::DialogObserver> observer{
            &DestinationPresenters::setDialogObserver, [&](QDialog* dialog) {
                asked = dialog;
                // The window is taken away from the event loop, not inside the observer call,
                // where the dialog is still in use by its caller.
                QTimer::singleShot(0, [&] {
                    if (closed)
                        window->close();
                    else
                        delete window.data();
                });
            }};
        auto starting = group->start();
        // A start still waiting is left, not awaited: the test fails rather than hangs.
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return starting.isReady(); }));
        // The task is already finished here, so this only collects it.
        QCoro::waitFor(std::move(starting));
        EXPECT_TRUE(window.isNull());
        EXPECT_TRUE(asked.isNull());
        EXPECT_EQ(group->files().first()->conversion(), nullptr);
        EXPECT_FALSE(group->destinationDirectoryURL());
        // Does nothing when the window is gone as expected; otherwise it removes the leftover
        // before the next round.
        delete window.data();
        group->removeAllFiles();
        m_group.reset();
    }
}

} // namespace
