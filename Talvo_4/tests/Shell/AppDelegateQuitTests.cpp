#include "Talvo_4/Shell/AppDelegate.h"

#include "TalvoTestSupport.h"

#include "TalvoKit/Conversion/AllDoneResponseProcessor.h"
#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/tests/ScopedHook.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QWidget>
#include <QCoroTask>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

using namespace TalvoTestSupport;

namespace {

// A queue with one group converting long videos with the MP4 preset into
// a folder of the test, and a delegate whose exit is recorded.
class AppDelegateQuit : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = new QTemporaryDir();
        // MPEG-4 Part 2 video, which the MP4 preset re-encodes: long enough
        // to be caught while it runs.
        makeVideo(s_folder->filePath(QStringLiteral("long.avi")), 90, QStringLiteral("1280x720"),
                  QStringLiteral("mpeg4"));
        // A second's tiny clip, for a queue of many short conversions.
        makeVideo(s_folder->filePath(QStringLiteral("tiny.avi")), 1, QStringLiteral("64x48"), QStringLiteral("mpeg4"));
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(QDir(m_output.path()).mkpath(QStringLiteral(".")));
        m_limit = TalvoKitSettings::kit().maxNumberOfConcurrentConversions();
    }

    void TearDown() override
    {
        if (m_group)
            m_group->removeAllFiles();
        TalvoKitSettings::kit().setMaxNumberOfConcurrentConversions(m_limit);
        // A quit stops all later starts of the process.
        Conversion::setStartsAllowed(true);
        AllDoneResponseProcessor& allDone = AllDoneResponseProcessor::shared();
        QTest::qWait(50);
        while (allDone.currentRequest())
            allDone.continueWith(allDone.currentRequest()->id());
    }

    std::shared_ptr<MediaFile> recognise(const QString& name = QStringLiteral("long.avi"))
    {
        auto making = MediaFileFactory::mediaFile(QUrl::fromLocalFile(s_folder->filePath(name)),
                                                  {.suppressLogging = true, .detectSideFiles = false});
        std::unique_ptr<MediaFile> file = QCoro::waitFor(std::move(making));
        if (!file)
            return nullptr;
        file->setRemoveOriginalAfterConversion(false);
        return std::shared_ptr<MediaFile>(std::move(file));
    }

    // The group of the files, converting with MP4 into the test's folder.
    void queue(const ConversionGroup::MediaFiles& files)
    {
        m_group = std::make_shared<ConversionGroup>(QStringLiteral("Quit"), QUuid::createUuid().toString());
        m_group->setPreset(PresetRegistry::shared().presetNamed(QStringLiteral("MP4")));
        m_group->setDestinationDirectoryURL(QUrl::fromLocalFile(m_output.path()));
        m_group->addFiles(files, ConversionGroup::FileAddingMode::regular);
        ConversionQueue::shared().addGroup(m_group);
    }

    // Starts `count` files; returns once the first conversion runs ffmpeg.
    void startConverting(int count)
    {
        ConversionGroup::MediaFiles files;
        for (int index = 0; index < count; ++index) {
            std::shared_ptr<MediaFile> file = recognise();
            ASSERT_NE(file, nullptr);
            files.append(file);
        }
        queue(files);
        auto starting = m_group->start();
        QCoro::waitFor(std::move(starting));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !processesMentioning(s_folder->filePath(QStringLiteral("long.avi"))).isEmpty(); }, 60000));
        QTest::qWait(300);
    }

    std::shared_ptr<Conversion> conversion(qsizetype index) const { return m_group->files().value(index)->conversion(); }

    // Asks to quit and waits for the question.
    QMessageBox* askToQuit(AppDelegate& delegate)
    {
        QPointer<QMessageBox> question;
        auto connection = QObject::connect(&delegate, &AppDelegate::quitQuestionShown, [&](QWidget* shown) {
            question = qobject_cast<QMessageBox*>(shown);
        });
        delegate.requestQuit(true);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !question.isNull(); }, 5000));
        QObject::disconnect(connection);
        return question;
    }

    static QAbstractButton* button(QMessageBox* box, const QString& title)
    {
        for (QAbstractButton* candidate : box->buttons()) {
            if (candidate->text() == title)
                return candidate;
        }
        return nullptr;
    }

    static inline QTemporaryDir* s_folder = nullptr;
    QTemporaryDir m_output;
    std::shared_ptr<ConversionGroup> m_group;
    std::optional<qint64> m_limit;
    std::optional<int> m_exitStatus;
    // The programs reading a source when the exit came (the encoders): none
    // may outlive the window, whatever the machine's load.
    QList<qint64> m_runningAtExit;
    ScopedHook<AppDelegate::Exit> m_exit{&AppDelegate::setExit, [this](int status) {
                                             m_runningAtExit = processesMentioning(s_folder->path());
                                             m_exitStatus = status;
                                         }};
};

TEST_F(AppDelegateQuit, CancelAndReturnKeepConvertingQuitAnywayLeavesNothing)
{
    TalvoKitSettings::kit().setMaxNumberOfConcurrentConversions(1);
    startConverting(2);
    ASSERT_EQ(conversion(0)->state(), Conversion::State::running);
    // The two names are held; each conversion's work folder beside them is hidden.
    QStringList reserved = folderEntries(m_output.path());
    reserved.removeIf([](const QString& name) { return name.startsWith(u'.'); });
    EXPECT_EQ(reserved.size(), 2) << reserved.join(QLatin1Char(' ')).toStdString();
    AppDelegate delegate;

    QMessageBox* question = askToQuit(delegate);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), QStringLiteral("Talvo is still converting some files. Do you want to quit anyway?"));
    EXPECT_EQ(question->informativeText(), QStringLiteral("Quitting Talvo now will cancel any running conversions."));
    button(question, QStringLiteral("Cancel"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate.isQuitting(); }, 5000));
    EXPECT_EQ(conversion(0)->state(), Conversion::State::running);

    question = askToQuit(delegate);
    ASSERT_NE(question, nullptr);
    QTest::keyClick(question, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate.isQuitting(); }, 5000));
    EXPECT_EQ(conversion(0)->state(), Conversion::State::running);
    EXPECT_FALSE(m_exitStatus);

    question = askToQuit(delegate);
    ASSERT_NE(question, nullptr);
    button(question, QStringLiteral("Quit Anyway"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_exitStatus.has_value(); }, 30000));
    EXPECT_EQ(*m_exitStatus, 0);
    EXPECT_TRUE(m_runningAtExit.isEmpty());
    EXPECT_TRUE(processesMentioning(s_folder->filePath(QStringLiteral("long.avi"))).isEmpty());
    // Neither the partial output nor the waiting file's reservation is left.
    EXPECT_TRUE(folderEntries(m_output.path()).isEmpty()) << folderEntries(m_output.path()).join(QLatin1Char(' ')).toStdString();
}

TEST_F(AppDelegateQuit, APausedConversionAsksTooAndAQuitWithoutQuestionStopsIt)
{
    startConverting(1);
    conversion(0)->pause();
    ASSERT_TRUE(QTest::qWaitFor([&] { return conversion(0)->state() == Conversion::State::paused; }, 5000));
    EXPECT_TRUE(AppDelegate::needsQuitQuestion());
    AppDelegate delegate;
    QMessageBox* question = askToQuit(delegate);
    ASSERT_NE(question, nullptr);
    button(question, QStringLiteral("Cancel"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate.isQuitting(); }, 5000));
    EXPECT_EQ(conversion(0)->state(), Conversion::State::paused);

    // The road of a termination signal: no question; one that arrives while
    // the question is up quits without waiting for its answer.
    question = askToQuit(delegate);
    ASSERT_NE(question, nullptr);
    delegate.requestQuit(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_exitStatus.has_value(); }, 30000));
    EXPECT_TRUE(m_runningAtExit.isEmpty());
    EXPECT_TRUE(processesMentioning(s_folder->filePath(QStringLiteral("long.avi"))).isEmpty());
    EXPECT_TRUE(folderEntries(m_output.path()).isEmpty());
}

// A large queue whose start is still on its way through the files when
// "Quit Anyway" is answered: from the answer on no conversion starts and no
// program is launched (neither for the files the start has not reached nor
// for those waiting for their turn), the windows go at once, and the
// application ends.
TEST_F(AppDelegateQuit, QuitAnywayDuringALargeStartStartsNothingMore)
{
    TalvoKitSettings::kit().setMaxNumberOfConcurrentConversions(2);
    const std::shared_ptr<MediaFile> first = recognise(QStringLiteral("tiny.avi"));
    ASSERT_NE(first, nullptr);
    ConversionGroup::MediaFiles files{first};
    for (int index = 1; index < 1500; ++index) {
        std::shared_ptr<MediaFile> copy(first->createCopy());
        copy->setRemoveOriginalAfterConversion(false);
        files.append(std::move(copy));
    }
    queue(files);
    bool startEnded = false;
    auto starting = [](std::shared_ptr<ConversionGroup> group, bool* ended) -> QCoro::Task<> {
        try {
            co_await group->start();
        } catch (...) {
        }
        *ended = true;
    }(m_group, &startEnded);
    const auto running = [&] {
        return std::any_of(files.cbegin(), files.cend(), [](const std::shared_ptr<MediaFile>& file) {
            const std::shared_ptr<Conversion> conversion = file->conversion();
            return conversion && conversion->task().state() == Spawnery::State::running;
        });
    };
    ASSERT_TRUE(QTest::qWaitFor(running, 60000));
    QWidget window;
    window.show();
    AppDelegate delegate;
    QMessageBox* question = askToQuit(delegate);
    ASSERT_NE(question, nullptr);

    // What had started by the answer, and whose program was on its way: a
    // task admitted to its slot may be starting its child at that moment,
    // which the cancel then stops as soon as it runs.
    QSet<const Conversion*> startedBefore;
    QSet<const Conversion*> launchingBefore;
    for (const std::shared_ptr<MediaFile>& file : std::as_const(files)) {
        const std::shared_ptr<Conversion> conversion = file->conversion();
        if (conversion && conversion->state() != Conversion::State::waitingToStart)
            startedBefore.insert(conversion.get());
        if (conversion && conversion->task().holdsQueueSlot())
            launchingBefore.insert(conversion.get());
    }
    const bool stillStarting = !startEnded;
    const QDateTime answer = QDateTime::currentDateTimeUtc();
    button(question, QStringLiteral("Quit Anyway"))->click();
    EXPECT_FALSE(window.isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_exitStatus.has_value(); }, 60000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return startEnded; }, 60000));

    QStringList startedAfter;
    QStringList launchedAfter;
    for (const std::shared_ptr<MediaFile>& file : std::as_const(files)) {
        const std::shared_ptr<Conversion> conversion = file->conversion();
        if (!conversion)
            continue;
        if (conversion->state() != Conversion::State::waitingToStart && !startedBefore.contains(conversion.get()))
            startedAfter.append(conversion->destinationURL().fileName());
        if (const std::optional<QDateTime> launched = conversion->task().launchDate();
            launched && *launched > answer && !launchingBefore.contains(conversion.get()))
            launchedAfter.append(conversion->destinationURL().fileName());
    }
    EXPECT_TRUE(stillStarting) << "the start had reached every file before the answer";
    EXPECT_TRUE(startedAfter.isEmpty()) << startedAfter.size() << " started after the answer: "
                                        << startedAfter.mid(0, 5).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(launchedAfter.isEmpty()) << launchedAfter.size() << " launched after the answer: "
                                         << launchedAfter.mid(0, 5).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(m_runningAtExit.isEmpty());
    // What is left are the finished outputs: no work folder, no empty name.
    for (const QString& name : folderEntries(m_output.path())) {
        EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString();
        EXPECT_GT(QFileInfo(QDir(m_output.path()).filePath(name)).size(), 0) << name.toStdString();
    }
}

TEST_F(AppDelegateQuit, AnIdleQueueQuitsAtOnce)
{
    EXPECT_FALSE(AppDelegate::needsQuitQuestion());
    AppDelegate delegate;
    bool asked = false;
    QObject::connect(&delegate, &AppDelegate::quitQuestionShown, [&] { asked = true; });
    delegate.requestQuit(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_exitStatus.has_value(); }, 5000));
    EXPECT_FALSE(asked);
}

} // namespace
