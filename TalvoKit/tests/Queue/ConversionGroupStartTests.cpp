/*
 * Starts conversion groups and checks which files get a conversion, where the output goes and what
 * remains after a refusal, removal or cancellation. A hook makes every preset yield one shared
 * test preset, so a test changes that object to steer the conversions made later. Questions that
 * would reach the user are answered by lambdas, which also serve as the moment to change something
 * during a start. Waiting for start() covers the starting alone; the end of a conversion is waited
 * for separately. The queue, settings and response processors are shared by the process, so the
 * tests empty or restore what they use.
 */
#include "TalvoKit/Conversion/AllDoneResponseProcessor.h"
#include "TalvoKit/Conversion/IncompatibleSetupConfirmationResponseProcessor.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Platform/DestinationPanel.h"
#include "TalvoKit/Presets/PresetConversionAdapter.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/tests/ConversionTestSupport.h"
#include "TalvoKit/tests/TalvoKitTestSetup.h"
#include "TalvoKit/tests/TestPrinters.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/tests/LogCapture.h"
#include "HVCore/tests/ScopedHook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QCoroTask>

using namespace ConversionTestSupport;

namespace {

using Answers = Answerer<IncompatibleSetupConfirmationResponseProcessor, IncompatibleSetupConfirmationRequest, bool>;

// Every group's conversion comes from one test preset; a copied video stream
// makes a cropped file ask before it starts.
class GroupStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The hook hands out this same object, so a test may still replace or reset the setup
        // before it starts a group.
        m_preset->setup = ConversionPreset::VideoSetup{};
        m_preset->setup->copiesVideoStream = true;
        m_preset->setup->containerName = QStringLiteral("mp4");
    }

    // Gives null when the clip is not recognised, so callers assert the result. The crop applies
    // to video files alone, and together with the copied stream it makes the file ask.
    std::shared_ptr<MediaFile> clip(const QString& name, int seconds = 1, bool cropped = false)
    {
        const QString path = m_folder.filePath(name);
        makeClip(path, seconds);
        std::shared_ptr<MediaFile> file = recognise(path);
        if (auto video = std::dynamic_pointer_cast<VideoFile>(file); video && cropped)
            video->setCrop(Crop{0, 0, 160, 120});
        return file;
    }

    std::shared_ptr<ConversionGroup> group(const ConversionGroup::MediaFiles& files, const QString& name)
    {
        auto made = std::make_shared<ConversionGroup>(name, name);
        // A group needs some preset to start; which one does not matter, as the hook replaces its
        // conversion preset.
        made->setPreset(PresetRegistry::shared().availablePresets().first());
        made->addFiles(files, ConversionGroup::FileAddingMode::regular);
        return made;
    }

    // Each answer must remove the current request, or the loop would not end. The ID is fetched
    // anew every time round.
    static void drainAllDone()
    {
        AllDoneResponseProcessor& allDone = AllDoneResponseProcessor::shared();
        while (allDone.currentRequest())
            allDone.continueWith(allDone.currentRequest()->id());
    }

    QTemporaryDir m_folder;
    StateNotices m_notices;
    std::shared_ptr<TestPreset> m_preset = std::make_shared<TestPreset>();
    // The initialiser copies m_preset, so m_preset has to be declared above this member.
    ScopedHook<PresetConversionAdapter::Factory> m_factory{&PresetConversionAdapter::setFactory,
                                                           [preset = m_preset](Preset&) { return preset; }};
};

} // namespace

TEST_F(GroupStartTest, ADeclinedStitchedStartDetachesItsFilesAndALaterStartRuns)
{
    // The cropped file alone triggers the question, but declining it has to release both, since
    // they share one stitched conversion.
    const auto first = clip(QStringLiteral("first.mp4"), 1, true);
    const auto second = clip(QStringLiteral("second.mp4"));
    ASSERT_TRUE(first && second);
    const auto stitched = group({first, second}, QStringLiteral("stitched"));
    stitched->modifyCustomizations([](GroupCustomizations& customizations) {
        customizations.isStitching = true;
        customizations.stitchedFileName = QStringLiteral("joined");
    });
    // Captured by reference below, so the same answerer declines the first start and accepts the
    // second.
    bool accept = false;
    Answers answers(IncompatibleSetupConfirmationResponseProcessor::shared(),
                    [&](const IncompatibleSetupConfirmationRequest&) { return accept; });
    {
        LogCapture log;
        // A declined start is no error for the caller: it returns normally and leaves a log line.
        QCoro::waitFor(stitched->start());
        EXPECT_EQ(log.count(QStringLiteral("Ignoring start of conversion - user probably cancelled.")), 1);
    }
    EXPECT_EQ(answers.payloads.size(), 1);
    EXPECT_FALSE(first->conversion());
    EXPECT_FALSE(second->conversion());
    EXPECT_EQ(stitched->state().numberOfRunningConversions, 0);
    // The name it reserved is free again.
    EXPECT_TRUE(QDir(m_folder.path()).entryList({QStringLiteral("joined*")}, QDir::Files).isEmpty());

    accept = true;
    QCoro::waitFor(stitched->start());
    ASSERT_TRUE(first->conversion());
    // Stitching joins both files into one output, so they hold the very same conversion object.
    EXPECT_EQ(first->conversion(), second->conversion());
    const std::shared_ptr<Conversion> conversion = first->conversion();
    ASSERT_TRUE(waitUntilFinished(*conversion));
    EXPECT_FALSE(conversion->error().has_value());
    EXPECT_GT(QFileInfo(conversion->destinationURL().toLocalFile()).size(), 0);
    // The customised name gets its extension from the preset's mp4 container.
    EXPECT_EQ(conversion->destinationURL().fileName(), QStringLiteral("joined.mp4"));
    stitched->removeAllFiles();
}

TEST_F(GroupStartTest, AFileRemovedWhileItsGroupStartsIsSkipped)
{
    // The asking file comes first, so its question is open before the walk reaches the second one.
    const auto asking = clip(QStringLiteral("asking.mp4"), 1, true);
    const auto removed = clip(QStringLiteral("removed.mp4"));
    ASSERT_TRUE(asking && removed);
    const auto files = group({asking, removed}, QStringLiteral("walked"));
    // The second file leaves while the first one's question waits.
    Answers answers(IncompatibleSetupConfirmationResponseProcessor::shared(),
                    [&](const IncompatibleSetupConfirmationRequest&) {
                        // Changes the group's list in the middle of start(), which must neither
                        // convert the removed file nor trip over the shorter list.
                        files->removeFile(*removed);
                        return true;
                    });
    QCoro::waitFor(files->start());
    EXPECT_EQ(answers.payloads.size(), 1);
    EXPECT_EQ(files->files().size(), 1);
    EXPECT_FALSE(removed->conversion());
    ASSERT_TRUE(asking->conversion());
    ASSERT_TRUE(waitUntilFinished(*asking->conversion()));
    EXPECT_FALSE(asking->conversion()->error().has_value());
    // The pattern would also match a numbered output, so finding the source alone shows that none
    // was made.
    const QStringList outputs = QDir(m_folder.path()).entryList({QStringLiteral("removed*")}, QDir::Files);
    EXPECT_EQ(outputs, QStringList{QStringLiteral("removed.mp4")});
    files->removeAllFiles();
}

TEST_F(GroupStartTest, AllDoneAfterRemovingARunningFileComesOnceItsConversionHasEnded)
{
    ConversionQueue& queue = ConversionQueue::shared();
    for (const auto& existing : queue.groups())
        existing->removeAllFiles();
    // Groups of earlier tests would share the queue with this one, so the test goes on once the
    // emptied groups have left it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue.groups().isEmpty(); }, 30000));
    m_preset->setup.reset();
    // Gives the conversion a metadata stage after encoding, which the second case needs as its
    // moment of removal.
    m_preset->copiesMetadata = true;

    // Removed while FFmpeg runs, the conversion is cancelled at once; removed
    // while the metadata is copied, it ends on its own a little later.
    const struct {
        // The name also becomes the clip's and the group's name. The cancelled flag chooses the
        // longer, real-time clip as well as the expected result.
        const char* name;
        Conversion::State removedIn;
        bool cancelled;
    } cases[] = {
        {"encoding", Conversion::State::running, true},
        {"copying metadata", Conversion::State::updatingMetadata, false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        drainAllDone();
        // Eight seconds encoded in real time leave ample room to remove the file midway; the
        // metadata case needs no such delay and uses one second.
        m_preset->realTime = entry.cancelled;
        const auto file = clip(QStringLiteral("%1.mp4").arg(QString::fromLatin1(entry.name)), entry.cancelled ? 8 : 1);
        ASSERT_TRUE(file);
        const auto single = group({file}, QString::fromLatin1(entry.name));
        queue.addGroup(single);

        AllDoneResponseProcessor& allDone = AllDoneResponseProcessor::shared();
        QList<Conversion::State> statesAtRequest;
        std::shared_ptr<Conversion> conversion;
        const QMetaObject::Connection answering =
            QObject::connect(&allDone, &UIResponseProcessor::requestsChanged, &allDone, [&] {
                // Records the conversion's state at the moment of the request. The variable is
                // captured by reference because the conversion exists only after start().
                if (const auto& current = allDone.currentRequest()) {
                    statesAtRequest.append(conversion->state());
                    // The ID is copied because the answer runs later, from the event loop, so that
                    // the request list does not change while its own signal is being delivered.
                    const QUuid id = current->id();
                    QMetaObject::invokeMethod(&allDone, [&allDone, id] { allDone.continueWith(id); }, Qt::QueuedConnection);
                }
            });
        QCoro::waitFor(single->start());
        conversion = file->conversion();
        ASSERT_TRUE(conversion);
        bool removed = false;
        const auto removeIn = [&](Conversion::State state) {
            // A conversion can count as running while its task still waits for a slot, hence the
            // look at the task. The flag stops a second removal, as this is called both by the
            // signal and directly.
            if (state == entry.removedIn && !removed && conversion->task().state() != Spawnery::State::queued) {
                removed = true;
                // Queued, so that the file is not removed from inside the conversion's own state
                // signal.
                QMetaObject::invokeMethod(single.get(), [&] { single->removeFile(*file); }, Qt::QueuedConnection);
            }
        };
        const QMetaObject::Connection removing = QObject::connect(conversion.get(), &Conversion::stateChanged, removeIn);
        // The conversion may have entered the running state before the connection was made, and no
        // further signal would come for it. So the check is repeated by hand once the task really
        // runs.
        if (entry.cancelled) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return conversion->task().state() == Spawnery::State::running; }, 30000));
            removeIn(conversion->state());
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !statesAtRequest.isEmpty(); }, 30000));
        // Time for a surplus request to appear; the list below must hold exactly one state.
        QTest::qWait(500);
        QObject::disconnect(answering);
        QObject::disconnect(removing);
        EXPECT_TRUE(removed);
        // A request sent at the removal itself would have recorded running or updatingMetadata
        // here.
        EXPECT_EQ(statesAtRequest, QList<Conversion::State>{Conversion::State::finished});
        // Cancelling ends the conversion with an error, while one left to finish its metadata has
        // none.
        EXPECT_EQ(conversion->error().has_value(), entry.cancelled);
    }
}

TEST_F(GroupStartTest, StartingAllStartsEveryGroupAndHandsBackAGroupsFailure)
{
    ConversionQueue& queue = ConversionQueue::shared();
    for (const auto& existing : queue.groups())
        existing->removeAllFiles();
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue.groups().isEmpty(); }, 30000));
    drainAllDone();
    const auto first = clip(QStringLiteral("first.mp4"));
    const auto unbound = clip(QStringLiteral("unbound.mp4"));
    const auto last = clip(QStringLiteral("last.mp4"));
    ASSERT_TRUE(first && unbound && last);
    // The middle group has lost its preset, so that its start fails.
    const auto failing = group({unbound}, QStringLiteral("unbound"));
    // Set to null after group() has given it a preset. Its place between two sound groups shows
    // that the walk goes on past a failure.
    failing->setPreset(nullptr);
    ASSERT_EQ(failing->preset(), nullptr);
    const QList<std::shared_ptr<ConversionGroup>> groups{group({first}, QStringLiteral("first")), failing,
                                                         group({last}, QStringLiteral("last"))};
    for (const auto& added : groups)
        queue.addGroup(added);

    // Failures come back as exception pointers instead of being thrown, so one group's error
    // cannot hide the others' start.
    const QList<std::exception_ptr> errors = QCoro::waitFor(queue.startAll());
    ASSERT_EQ(errors.size(), 1);
    // Rethrowing is the way to learn the type of the stored exception.
    EXPECT_THROW(std::rethrow_exception(errors.constFirst()), ConversionGroup::NoPresetSelectedError);
    EXPECT_FALSE(unbound->conversion());
    for (const auto& started : {first, last}) {
        SCOPED_TRACE(started->url().fileName().toStdString());
        ASSERT_TRUE(started->conversion());
        ASSERT_TRUE(waitUntilFinished(*started->conversion()));
        EXPECT_FALSE(started->conversion()->error().has_value());
    }
    drainAllDone();
    for (const auto& added : groups)
        added->removeAllFiles();
}

TEST_F(GroupStartTest, TheFolderQuestionAndTheFATWarning)
{
    const ScopedMainApplication application;
    TalvoKitSettings settings = TalvoKitSettings::kit();
    // Both values belong to the process's settings and are put back right after the start, ahead
    // of the assertions that could leave the test early.
    const bool savedToSource = settings.saveFilesToSourceFolder();
    const std::optional<QUrl> fixed = settings.fixedDestinationURL();
    // With neither the source folder nor a fixed folder to use, the start has to ask.
    settings.setSaveFilesToSourceFolder(false);
    settings.setFixedDestinationURL(std::nullopt);
    m_preset->setup.reset();
    const QUrl fat = QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("fat")));
    const QUrl other = QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("other")));
    QDir().mkpath(fat.toLocalFile());
    QDir().mkpath(other.toLocalFile());

    QList<DestinationPanel::Request> requests;
    QStringList warnings;
    // Treats one ordinary folder as a FAT volume, so the warning can be tested without such a
    // disk.
    const ScopedHook<DestinationPanel::FATVolumeCheck> check(&DestinationPanel::setFATVolumeCheck,
                                                             [fat](const QUrl& folder) { return folder == fat; });
    const ScopedHook<DestinationPanel::Presenter> presenter(
        &DestinationPanel::setPresenter,
        [&](DestinationPanel::Request request) -> QCoro::Task<std::optional<DestinationPanel::Choice>> {
            // Appended before the size is read, so the first call sees 1 and picks the FAT folder,
            // and the second sees 2 and picks the other. The true in the choice applies the folder
            // to the whole group.
            requests.append(request);
            co_return std::optional<DestinationPanel::Choice>({requests.size() == 1 ? fat : other, true});
        });
    const ScopedHook<DestinationPanel::WarningPresenter> warning(
        &DestinationPanel::setWarningPresenter,
        [&](QString message, QString informativeText, QString selectDifferentTitle) -> QCoro::Task<bool> {
            warnings << message << informativeText << selectDifferentTitle;
            // True stands for the button that selects a different destination, which makes the
            // panel open a second time.
            co_return true;
        });

    const auto file = clip(QStringLiteral("asked.mp4"));
    ASSERT_TRUE(file);
    const auto asked = group({file}, QStringLiteral("asked"));
    QCoro::waitFor(asked->startConversion(file, false));
    settings.setSaveFilesToSourceFolder(savedToSource);
    settings.setFixedDestinationURL(fixed);

    ASSERT_EQ(requests.size(), 2);
    const DestinationPanel::Request& request = requests.first();
    EXPECT_EQ(request.prompt, QStringLiteral("Select Destination"));
    EXPECT_EQ(request.message, QStringLiteral("Select destination for 'asked.mp4':"));
    EXPECT_EQ(request.reason, QStringLiteral("No destination folder is set in the settings."));
    EXPECT_EQ(request.applyToGroupTitle, QStringLiteral("Apply destination to entire group"));
    // The panel starts in the folder of the source file.
    EXPECT_EQ(request.directory, QUrl::fromLocalFile(m_folder.path()));
    EXPECT_TRUE(request.canChoose(other));
    EXPECT_EQ(warnings, (QStringList{
                            "The file system at this destination has a limit for how large files can be stored on it. "
                            "If the converted file is larger than the limit, the conversion will fail.",
                            "FAT 32 file system has a limit of 4GB and FAT 16 file system has a limit of 2GB. It is "
                            "recommended to select a different destination.",
                            "Select Different Destination...",
                        }));
    // The folder reached the group itself and not just this conversion, and it is the second
    // choice, not the one warned about.
    EXPECT_EQ(asked->destinationDirectoryURL(), other);
    ASSERT_TRUE(file->conversion());
    ASSERT_TRUE(waitUntilFinished(*file->conversion()));
    EXPECT_FALSE(file->conversion()->error().has_value());
    const QFileInfo output(file->conversion()->destinationURL().toLocalFile());
    EXPECT_EQ(output.absolutePath(), other.toLocalFile());
    EXPECT_GT(output.size(), 0);
    EXPECT_TRUE(QDir(fat.toLocalFile()).isEmpty());
    asked->removeAllFiles();
}

// Conversions that wait for their turn make no file: a batch ended by any
// means (kill -9 included) leaves nothing of the ones that never wrote, and
// an empty file of the batch's own naming that no process holds (what such
// a run left) is taken over by the next run rather than numbered around.
TEST_F(GroupStartTest, WaitingConversionsMakeNoFileAndAnAbandonedEmptyOneIsTakenOver)
{
    const auto first = clip(QStringLiteral("first.mp4"));
    const auto second = clip(QStringLiteral("second.mp4"));
    ASSERT_TRUE(first && second);
    // What a killed run left: an empty file of the second one's name.
    {
        // Has the name the second conversion will want. The file is closed at the end of the
        // block, so no process holds it when the group starts.
        QFile left(m_folder.filePath(QStringLiteral("second - 01.mp4")));
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    }
    // One slot, held by another task: both conversions wait.
    auto queue = std::make_shared<Spawnery::Queue>(1);
    const ScopedHook<ConversionTaskQueue::Chooser> chooser(
        &ConversionTaskQueue::setChooser, [queue](const Spawnery&, const ConversionPreset::MediaFiles&) { return queue; });
    // Sleeps far longer than any wait in the test, so the slot stays taken until the blocker is
    // cancelled.
    Spawnery blocker(QUrl::fromLocalFile(QStringLiteral("/bin/sleep")), {QStringLiteral("600")}, Spawnery::OutputSet::all,
                     std::nullopt);
    blocker.setQueue(queue);
    blocker.start();
    // The blocker must hold the slot before the group starts, or a conversion could take it and
    // write its file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return blocker.state() == Spawnery::State::running; }, 5000));

    const auto files = group({first, second}, QStringLiteral("waiting"));
    QCoro::waitFor(files->start());
    ASSERT_TRUE(first->conversion() && second->conversion());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return second->conversion()->progress().status == QLatin1String("Waiting..."); }, 10000));
    EXPECT_EQ(first->conversion()->destinationURL().fileName(), QStringLiteral("first - 01.mp4"));
    // The number 01 avoids the source's own name in the same folder. Had the abandoned file
    // counted as taken, this would be 02.
    EXPECT_EQ(second->conversion()->destinationURL().fileName(), QStringLiteral("second - 01.mp4"));
    EXPECT_FALSE(QFileInfo::exists(m_folder.filePath(QStringLiteral("first - 01.mp4"))))
        << "a waiting conversion made its file";

    // Stopped while waiting: nothing of theirs is left.
    for (const auto& file : {first, second})
        file->conversion()->cancelAtAnyStage();
    for (const auto& file : {first, second})
        ASSERT_TRUE(waitUntilFinished(*file->conversion()));
    blocker.cancel();
    // The source is the one match left; "first - 01.mp4" was never made.
    const QStringList left = QDir(m_folder.path()).entryList({QStringLiteral("first*")}, QDir::Files);
    EXPECT_EQ(left, QStringList{QStringLiteral("first.mp4")});
    files->removeAllFiles();
}

// A group's folder named through a link (a Videos link pointed at a disk)
// is followed once a batch: the link turned to another disk while the batch
// still chooses names (here while its first file's question is open) leaves
// the batch's later names where its first went, and the next batch of the
// same process follows the link as it is then.
TEST_F(GroupStartTest, ALinkedFolderIsFollowedOnceABatch)
{
    const QString firstDisk = m_folder.filePath(QStringLiteral("disk1/Videos"));
    const QString secondDisk = m_folder.filePath(QStringLiteral("disk2/Videos"));
    ASSERT_TRUE(QDir().mkpath(firstDisk) && QDir().mkpath(secondDisk));
    const QString videos = m_folder.filePath(QStringLiteral("Videos"));
    // The old link has to go first, because QFile::link does not replace an existing name;
    // removing it leaves the folder it points to untouched. On the first call there is nothing to
    // remove.
    const auto pointVideosAt = [&](const QString& disk) {
        QFile::remove(videos);
        return QFile::link(disk, videos);
    };
    ASSERT_TRUE(pointVideosAt(firstDisk));
    // Listed first in its batch, so its question is open while the name of later.mp4 is still to
    // be chosen.
    const auto asking = clip(QStringLiteral("asking.mp4"), 1, true);
    const auto later = clip(QStringLiteral("later.mp4"));
    const auto next = clip(QStringLiteral("next.mp4"));
    ASSERT_TRUE(asking && later && next);
    const auto firstBatch = group({asking, later}, QStringLiteral("first batch"));
    const auto secondBatch = group({next}, QStringLiteral("second batch"));
    for (const auto& batch : {firstBatch, secondBatch})
        batch->setDestinationDirectoryURL(QUrl::fromLocalFile(videos));
    // Answering turns the link to the second disk. The result of making the link doubles as the
    // answer, so a failed link would decline the start.
    Answers answers(IncompatibleSetupConfirmationResponseProcessor::shared(),
                    [&](const IncompatibleSetupConfirmationRequest&) { return pointVideosAt(secondDisk); });

    // Expectations are used instead of assertions, as a fatal assertion cannot return from a
    // lambda that gives a value; the null check therefore stands apart.
    const auto folderOf = [](const std::shared_ptr<MediaFile>& file) {
        EXPECT_TRUE(file->conversion() && waitUntilFinished(*file->conversion()));
        if (!file->conversion())
            return QString();
        EXPECT_FALSE(file->conversion()->error().has_value()) << file->url().fileName().toStdString();
        // The link is deliberately not resolved here: the destination itself must already carry
        // the real disk's path. The expected side is made canonical, as the temporary folder may
        // lie behind a link too.
        return QFileInfo(file->conversion()->destinationURL().toLocalFile()).absolutePath();
    };
    QCoro::waitFor(firstBatch->start());
    EXPECT_EQ(answers.payloads.size(), 1);
    EXPECT_EQ(folderOf(asking), QFileInfo(firstDisk).canonicalFilePath());
    EXPECT_EQ(folderOf(later), QFileInfo(firstDisk).canonicalFilePath()) << "the batch's link was followed again";
    // The listing is sorted by name and shows both outputs under their plain names, which are free
    // because the sources lie in another folder.
    EXPECT_EQ(QDir(firstDisk).entryList(QDir::Files),
              (QStringList{QStringLiteral("asking.mp4"), QStringLiteral("later.mp4")}));

    // The link has pointed to the second disk since the first batch's question, and a new batch
    // must look it up again.
    QCoro::waitFor(secondBatch->start());
    EXPECT_EQ(folderOf(next), QFileInfo(secondDisk).canonicalFilePath()) << "the next batch kept the old folder";
    EXPECT_EQ(QDir(secondDisk).entryList(QDir::Files), QStringList{QStringLiteral("next.mp4")});
    for (const auto& batch : {firstBatch, secondBatch})
        batch->removeAllFiles();
}
