/*
 * Exercises the kit from the naming of a destination to the finished conversion: the choice of a
 * task queue, folder and playlist walks, groups, stored custom groups and start-up. Walk tests
 * give a Batch either to a processor of their own, whose task they wait for, or to the shared
 * queue, which they poll until its processor is idle. Media files come from short FFmpeg runs into
 * temporary folders. Settings, queue and response processors are shared by the whole process, so
 * tests set or drain what they rely on and put back much of what they change.
 */
#include "TalvoKit/Conversion/AllDoneResponseProcessor.h"
#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Conversion/ConversionTaskQueue.h"
#include "TalvoKit/Conversion/ProcessingErrorsResponseProcessor.h"
#include "TalvoKit/Media/PictureFile.h"
#include "TalvoKit/Presets/MP4Preset.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Presets/VideoPreset.h"
#include "TalvoKit/Queue/BatchProcessor.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/Queue/CustomGroupRegistry.h"
#include "TalvoKit/Queue/DestinationManager.h"
#include "TalvoKit/Queue/TaskSupport.h"
#include "TalvoKit/TalvoKit.h"
#include "TalvoKit/tests/MediaFixtures.h"
#include "TalvoKit/tests/Queue/QueueTestSupport.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Settings/PropertyList.h"
#include "HVCore/Settings/SettingsManager.h"
#include "HVCore/tests/ScopedHook.h"

#include "Spawnery/FFmpegTask.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

#include <QCoroTask>

#include <gtest/gtest.h>

namespace {

// Creates missing parent folders and replaces a file that is already there. The ASSERT macros
// return from the function they stand in, which therefore has to be void; a failure ends this
// helper but not the test that called it.
void makeFile(const QString& path, const QByteArray& contents = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// One second at ten frames a second, without sound. FFmpeg picks the container from the extension
// of the path, and the size is written as width x height.
void makeVideo(const QString& path, const QString& size = QStringLiteral("160x120"))
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_EQ(MediaFixtures::runFFmpeg({"-y", "-v", "error", "-f", "lavfi", "-i", "testsrc=duration=1:size=" + size + ":rate=10",
                                        "-c:v", "libx264", "-pix_fmt", "yuv420p", path}),
              0);
}

void makeAudio(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_EQ(MediaFixtures::runFFmpeg({"-y", "-v", "error", "-f", "lavfi", "-i", "sine=duration=1", "-c:a", "libmp3lame", path}), 0);
}

using QueueTesting::waitUntil;

// Writes each file as its relative folder, a bar and its name. The bar makes an empty relative
// path visible: "A|a.mp3" lies in the folder A and "|b.mp4" directly in the walked folder.
QStringList fileNames(const BatchProcessor::MediaFiles& files)
{
    QStringList names;
    for (const auto& file : files)
        names.append(file->relativePathComponents().join('/') + QLatin1Char('|') + file->url().fileName());
    return names;
}

// An argument builder that encodes the first input to the destination.
class SimpleBuilder final : public ArgumentBuilder
{
public:
    SimpleBuilder(QString input, QString output) : m_input(std::move(input)), m_output(std::move(output)) {}
    QCoro::Task<QStringList> buildArguments() override
    {
        // The -y lets FFmpeg write over a file that already has the output's name instead of
        // stopping to ask. The changed picture size forces a real encode, while the preset and the
        // dropped sound keep it short.
        co_return QStringList{"-y", "-v", "error", "-i", m_input, "-c:v", "libx264", "-preset", "ultrafast",
                              "-vf", "scale=320:240", "-an", m_output};
    }
    ArgumentsInitiable conversionType() const override { return ArgumentsInitiable::ffmpegTask(); }

private:
    QString m_input;
    QString m_output;
};

} // namespace

TEST(DestinationManager, PathComponentsAreOnePlainName)
{
    // A slash or a NUL becomes a hyphen, so "../x" turns into the single name "..-x". Names that
    // mean a folder, and the empty name, give no component at all, and the caller has to find
    // another. The NUL is joined in as a QChar because a plain literal would end there.
    const struct {
        QString text;
        std::optional<QString> expected;
    } cases[] = {
        {"clip", "clip"}, {"a/b", "a-b"}, {"../x", "..-x"}, {".", std::nullopt}, {"..", std::nullopt},
        {"", std::nullopt}, {QString("a") + QChar(u'\0') + "b", "a-b"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(DestinationManager::pathComponent(entry.text), entry.expected) << entry.text.toStdString();
}

TEST(DestinationManager, ReservesNamesAndNeverLeavesTheFolder)
{
    QTemporaryDir folder;
    const QString source = folder.filePath("clip.mov");
    makeFile(source, "not a real movie");
    auto file = std::make_shared<MediaFile>(QUrl::fromLocalFile(source));
    const DestinationManager& manager = DestinationManager::shared();
    const auto first = QCoro::waitFor(manager.destinationURL({file}, nullptr, std::nullopt, QStringLiteral("mp4")));
    // Nothing has been written under the first name yet, so only a reservation can push this call
    // on to "clip - 01.mp4".
    const auto second = QCoro::waitFor(manager.destinationURL({file}, nullptr, std::nullopt, QStringLiteral("mp4")));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->toLocalFile(), folder.filePath("clip.mp4"));
    EXPECT_EQ(second->toLocalFile(), folder.filePath("clip - 01.mp4"));
    // The same extension as the source never overwrites it.
    const auto sameExtension = QCoro::waitFor(manager.destinationURL({file}, nullptr, std::nullopt, QStringLiteral("mov")));
    EXPECT_EQ(sameExtension->toLocalFile(), folder.filePath("clip - 01.mov"));
    // Sixteen bytes is the length of the text written at the start, so the source still has its
    // contents.
    EXPECT_EQ(QFileInfo(source).size(), 16);
    // A custom name is one component inside the folder.
    const auto escaped = QCoro::waitFor(manager.destinationURL({file}, nullptr, QStringLiteral("../x"), QStringLiteral("mp4")));
    EXPECT_EQ(QFileInfo(escaped->toLocalFile()).absolutePath(), QFileInfo(folder.path()).absoluteFilePath());
    const auto dots = QCoro::waitFor(manager.destinationURL({file}, nullptr, QStringLiteral(".."), QStringLiteral("mp4")));
    // The name ".." yields no component, so the name of the source is used instead. "clip.mp4" and
    // "clip - 01.mp4" are already reserved, which leaves number 02; the reserved "clip - 01.mov"
    // has another extension and does not count.
    EXPECT_EQ(dots->toLocalFile(), folder.filePath("clip - 02.mp4"));
}

// When the first argument is true the limit is 1, whatever number is set. Otherwise a set number
// counts, raised to at least 1, so 0 gives 1. Without a set number it is half of the last
// argument, rounded down and again at least 1: 16 gives 8, 5 gives 2, and 1 would give 0 but gives
// 1.
TEST(TaskSupport, ConcurrencyRule)
{
    EXPECT_EQ(TaskSupport::concurrencyLimit(true, 3, 16), 1);
    EXPECT_EQ(TaskSupport::concurrencyLimit(false, std::nullopt, 16), 8);
    EXPECT_EQ(TaskSupport::concurrencyLimit(false, std::nullopt, 5), 2);
    EXPECT_EQ(TaskSupport::concurrencyLimit(false, std::nullopt, 1), 1);
    EXPECT_EQ(TaskSupport::concurrencyLimit(false, 0, 16), 1);
    EXPECT_EQ(TaskSupport::concurrencyLimit(false, 3, 16), 3);
}

// The arguments count as a pure copy when there is at least one codec option with a value and
// every such value is exactly "copy". No codec option at all gives false, a last option without a
// value is passed over, and "Copy" with a capital does not match.
TEST(TaskSupport, PureStreamCopies)
{
    const struct {
        QStringList arguments;
        bool copy;
    } cases[] = {
        {{"-c:v", "copy", "-c:a:0", "copy", "-c:a:1", "copy"}, true},
        {{"-c:v", "copy", "-c:a", "aac"}, false},
        {{"-i", "x"}, false},
        {{"-c:v", "copy", "-c:a"}, true},
        {{"-c:v", "Copy"}, false},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(TaskSupport::isPureStreamCopy(entry.arguments), entry.copy) << entry.arguments.join(' ').toStdString();
}

TEST(TaskSupport, LargeCopiesWaitOnTheSerialQueue)
{
    QTemporaryDir folder;
    const QString big = folder.filePath("big.mkv");
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Resizing sets the length without writing data, so the file looks large to the size rule but
    // takes up hardly any space on file systems with sparse files.
    ASSERT_TRUE(file.resize(600'000'000)); // sparse
    file.close();
    auto media = std::make_shared<MediaFile>(QUrl::fromLocalFile(big));
    // The two tasks are never started; only their arguments and the size of the source are looked
    // at. They differ in the audio codec alone, so that is what sends them to different queues.
    FFmpegTask copy({"-i", big, "-c:v", "copy", "-c:a", "copy", "out.mkv"});
    FFmpegTask encode({"-i", big, "-c:v", "copy", "-c:a", "aac", "out.mkv"});
    EXPECT_NE(TaskSupport::queue(copy, {media}), TaskSupport::currentQueue());
    // Two large copies must get the very same queue, or they would not wait for each other.
    EXPECT_EQ(TaskSupport::queue(copy, {media}), TaskSupport::queue(copy, {media}));
    EXPECT_EQ(TaskSupport::queue(encode, {media}), TaskSupport::currentQueue());
    const auto before = TaskSupport::currentQueue();
    TaskSupport::recreateQueue();
    // The current queue is replaced by another one, so code that kept the earlier queue does not
    // see the change.
    EXPECT_NE(TaskSupport::currentQueue(), before);
}

// The media files are encoded once for the whole suite because that is the slow part. The tests
// read from the folder or copy out of it and must leave its contents alone, since each of them
// counts on the same tree.
class BatchWalkTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = new QTemporaryDir();
        const QString trip = s_folder->filePath("Trip");
        makeVideo(trip + "/b.mp4");
        makeAudio(trip + "/A/a.mp3");
        makeVideo(trip + "/c.mp4");
        // Shares its base name with the clip beside it. The walk must not list it as a media file
        // of its own, and the expected lists show that it does not.
        makeFile(trip + "/c.srt", "1\n00:00:00,000 --> 00:00:01,000\nHello\n");
        makeFile(trip + "/.DS_Store", "junk");
        makeFile(trip + "/Day 1/.DS_Store", "junk");
        makeVideo(trip + "/Day 1/d.mp4");
    }
    static void TearDownTestSuite() { delete s_folder; }

    // Uses a new processor for each walk and waits for its task, so the files come back directly
    // and do not pass through the shared queue. The recursion setting stays as the last call left
    // it, so a test that depends on it has to set it.
    BatchProcessor::MediaFiles walk(const QList<QUrl>& urls, bool recursive)
    {
        TalvoKitSettings::kit().setProcessDirectoriesRecursively(recursive);
        BatchProcessor processor;
        return QCoro::waitFor(processor.process(Batch(urls)));
    }

    // A pointer, so that the folder is made when the suite starts and not while static objects are
    // being initialised. Deleting it in TearDownTestSuite removes the folder from the disk.
    static QTemporaryDir* s_folder;
};

QTemporaryDir* BatchWalkTest::s_folder = nullptr;

TEST_F(BatchWalkTest, FoldersInNameOrderWithRelativePaths)
{
    const QUrl trip = QUrl::fromLocalFile(s_folder->filePath("Trip"));
    // Folders and files are sorted together and without regard to case: A, b.mp4, c.mp4, Day 1. An
    // order by character code would put "Day 1" before "b.mp4".
    EXPECT_EQ(fileNames(walk({trip}, true)), (QStringList{"A|a.mp3", "|b.mp4", "|c.mp4", "Day 1|d.mp4"}));
    EXPECT_EQ(fileNames(walk({trip}, false)), (QStringList{"|b.mp4", "|c.mp4"}));
    // The name of the walked folder now leads every relative path: "A" becomes "Trip/A", and the
    // empty path becomes "Trip". The setting is shared, so it is switched off again right after
    // the walk.
    TalvoKitSettings::kit().setIncludeRootFolderInSubpath(true);
    EXPECT_EQ(fileNames(walk({trip}, true)), (QStringList{"Trip/A|a.mp3", "Trip|b.mp4", "Trip|c.mp4", "Trip/Day 1|d.mp4"}));
    TalvoKitSettings::kit().setIncludeRootFolderInSubpath(false);
    // A file opened directly has no relative path.
    EXPECT_EQ(fileNames(walk({QUrl::fromLocalFile(s_folder->filePath("Trip/c.mp4"))}, true)), (QStringList{"|c.mp4"}));
}

// Links are followed, but no link makes the walk visit a real folder or file
// twice: a link back up the tree ("sub/up -> ..") once walked the same file
// dozens of times.
TEST_F(BatchWalkTest, LinksNeverMakeTheWalkVisitAFolderOrFileTwice)
{
    QTemporaryDir root;
    const QString top = root.filePath("Top");
    QDir().mkpath(top + "/sub");
    QFile::copy(s_folder->filePath("Trip/b.mp4"), top + "/clip.mp4");
    // A relative link is resolved from the folder it lies in, so this one leads from sub back to
    // Top. The next link reaches the same folder by its absolute path, so comparing the text of
    // the links would not be enough.
    ASSERT_TRUE(QFile::link("..", top + "/sub/up"));
    ASSERT_TRUE(QFile::link(top, top + "/sub/absolute"));
    ASSERT_TRUE(QFile::link("../clip.mp4", top + "/sub/same.mp4"));
    QDir().mkpath(root.filePath("Elsewhere"));
    QFile::copy(s_folder->filePath("Trip/c.mp4"), root.filePath("Elsewhere/other.mp4"));
    // This folder lies outside the walked tree and is reached through the link only, so its file
    // has to appear, under the path of the link and not under its real one.
    ASSERT_TRUE(QFile::link(root.filePath("Elsewhere"), top + "/sub/linked"));
    const QStringList names = fileNames(walk({QUrl::fromLocalFile(top)}, true));
    // "clip.mp4" sorts before "sub", so the file itself is met first and the link "same.mp4" is
    // the one that is dropped.
    EXPECT_EQ(names, (QStringList{"|clip.mp4", "sub/linked|other.mp4"}));
    // The same folder twice in one batch is walked once.
    EXPECT_EQ(fileNames(walk({QUrl::fromLocalFile(top), QUrl::fromLocalFile(top + "/sub/up")}, true)).size(), 2);
}

TEST_F(BatchWalkTest, BatchesGoToTheirGroupsAndPlaylistsBecomeBatches)
{
    TalvoKitSettings::kit().setProcessDirectoriesRecursively(true);
    QTemporaryDir lists;
    const QString absolute = s_folder->filePath("Trip/c.mp4");
    makeFile(lists.filePath("Mix.M3U"), QByteArray("#EXTM3U\n\n../") + QDir(lists.path()).relativeFilePath(s_folder->filePath("Trip/b.mp4")).toUtf8()
                                            + "\n" + absolute.toUtf8() + "\n");
    // The byte E9 opens a longer sequence in UTF-8 and the dot after it cannot continue one, so
    // this list cannot be decoded.
    makeFile(lists.filePath("bad.m3u8"), QByteArray("caf\xe9.mp4\n"));
    // A relative line from the playlist's folder.
    QFile::remove(lists.filePath("Mix.M3U"));
    // Only two of these lines are entries: the header, the empty line and the line of blanks must
    // be passed over. The capital letters of the extension must not keep the file from being taken
    // for a playlist.
    makeFile(lists.filePath("Mix.M3U"), QByteArray("#EXTM3U\n\n") + QDir(lists.path()).relativeFilePath(s_folder->filePath("Trip/b.mp4")).toUtf8()
                                            + "\n  \n" + absolute.toUtf8() + "\n");
    ConversionQueue& queue = ConversionQueue::shared();
    BatchProcessor& processor = queue.batchProcessor();
    const qsizetype groupsBefore = queue.groups().size();
    queue.processBatch(Batch({QUrl::fromLocalFile(lists.filePath("Mix.M3U")), QUrl::fromLocalFile(lists.filePath("bad.m3u8"))}));
    // A playlist goes on as a batch of its own, so it is not enough that no walk is running at the
    // moment; there must be no current batch either.
    ASSERT_TRUE(waitUntil([&] { return !processor.isProcessing() && !processor.currentBatch(); }));
    std::shared_ptr<ConversionGroup> mix;
    // The group carries the full file name of the playlist, extension included, and is looked up
    // by it, as the shared queue may hold groups from other tests.
    for (const auto& group : queue.groups()) {
        if (group->name() == "Mix.M3U")
            mix = group;
    }
    ASSERT_TRUE(mix);
    ASSERT_EQ(mix->files().size(), 2);
    EXPECT_EQ(mix->files()[0]->url().fileName(), "b.mp4");
    EXPECT_EQ(mix->files()[1]->url().toLocalFile(), absolute);
    EXPECT_GT(queue.groups().size(), groupsBefore);
    mix->removeAllFiles();
}

TEST_F(BatchWalkTest, AnAllJunkBatchHandsOverEveryErrorToShow)
{
    QTemporaryDir junk;
    makeFile(junk.filePath("one.xyz"), "no media");
    makeFile(junk.filePath("bad.m3u8"), QByteArray("caf\xe9.mp4\n"));
    QDir().mkpath(junk.filePath("locked"));
    // Without any permission the folder cannot be listed, which is the third failure of the batch.
    // The permissions are given back at the end so that the temporary folder can be removed.
    QFile::setPermissions(junk.filePath("locked"), QFileDevice::Permissions());
    ProcessingErrorsResponseProcessor& errors = ProcessingErrorsResponseProcessor::shared();
    // Questions left by earlier tests are answered first, because the test ends by checking that
    // none is open.
    while (errors.currentRequest())
        errors.continueWith(errors.currentRequest()->id());
    BatchProcessor& processor = ConversionQueue::shared().batchProcessor();
    Batch batch({QUrl::fromLocalFile(junk.filePath("one.xyz")), QUrl::fromLocalFile(junk.filePath("bad.m3u8")),
                 QUrl::fromLocalFile(junk.filePath("locked"))});
    // The optional tells a callback that has not run yet from one that ran with an empty list. The
    // callback writes to this local, so the test must not go on before it has been called.
    std::optional<QList<MediaFile::ProcessingError>> handed;
    batch.processed = [&](const BatchProcessor::MediaFiles& files, const QList<MediaFile::ProcessingError>& failed) {
        EXPECT_TRUE(files.isEmpty());
        handed = failed;
    };
    ConversionQueue::shared().processBatch(std::move(batch));
    ASSERT_TRUE(waitUntil([&] { return handed.has_value(); }));
    const bool runsAsRoot = ::geteuid() == 0; // root lists any folder
    // The false says that no file of the batch could be read, and in that case no error is
    // filtered out. Root can list the locked folder, which is empty, so one failure fewer remains.
    EXPECT_EQ(BatchProcessor::errorsToShow(*handed, false).size(), runsAsRoot ? 2 : 3);
    // The errors keep the order of the batch's URLs, so the playlist is found in second place.
    EXPECT_EQ(handed->at(1).url().fileName(), "bad.m3u8");
    EXPECT_EQ(handed->at(1).errorType(), MediaFile::ProcessingErrorType::unknown);
    EXPECT_EQ(processor.errors(), *handed);
    // The walk asks nothing itself: its sender shows the errors.
    ASSERT_TRUE(waitUntil([&] { return !processor.isProcessing(); }));
    // Gives a request that was merely posted the chance to appear before the check that there is
    // none.
    QCoreApplication::processEvents();
    EXPECT_FALSE(errors.currentRequest().has_value());
    QFile::setPermissions(junk.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(BatchWalkTest, DVDFolderBecomesStitchingGroupsPerTitleSet)
{
    QTemporaryDir dvd;
    const QString folder = dvd.filePath("VIDEO_TS");
    QDir().mkpath(folder);
    // VIDEO_TS.VOB goes to a group named VIDEO, the two VTS_01 parts share one group and VTS_02_1
    // gets its own. The clips are made here and not by makeVideo, because MPEG-2 has no rate of
    // ten frames a second.
    for (const QString name : {"VIDEO_TS.VOB", "VTS_01_1.VOB", "VTS_01_2.VOB", "VTS_02_1.VOB"})
        ASSERT_EQ(MediaFixtures::runFFmpeg({"-y", "-v", "error", "-f", "lavfi", "-i", "testsrc=duration=1:size=160x120:rate=25",
                                            "-c:v", "mpeg2video", "-f", "vob", folder + "/" + name}),
                  0);
    const BatchProcessor::MediaFiles files = walk({QUrl::fromLocalFile(folder)}, false);
    // The title sets went straight into groups of the shared queue, so the walk has no files left
    // to return, although the processor is one of the test's own.
    EXPECT_TRUE(files.isEmpty());
    QMap<QString, qsizetype> counts;
    for (const auto& group : ConversionQueue::shared().groups()) {
        if (group->customizations().isStitching)
            counts[group->name()] = group->files().size();
    }
    EXPECT_EQ(counts.value("VIDEO"), 1);
    EXPECT_EQ(counts.value("VTS_01"), 2);
    EXPECT_EQ(counts.value("VTS_02"), 1);
}

TEST(ConversionGroup, SixClipsOnAQueueOfTwo)
{
    // Only this group's files are pending in the queue.
    const QueueTesting::TwoAtATime<SimpleBuilder> queue;
    // Files left from another test would take up places in the queue and spoil the count of
    // running conversions.
    ASSERT_TRUE(queue.emptied());
    QTemporaryDir folder;
    QList<QUrl> urls;
    for (int index = 1; index <= 6; ++index) {
        const QString path = folder.filePath(QStringLiteral("clip%1.mp4").arg(index));
        makeVideo(path);
        urls.append(QUrl::fromLocalFile(path));
    }
    BatchProcessor processor;
    const BatchProcessor::MediaFiles files = QCoro::waitFor(processor.process(Batch(urls)));
    ASSERT_EQ(files.size(), 6);
    auto group = std::make_shared<ConversionGroup>("Six", "six");
    group->addFiles(files, ConversionGroup::FileAddingMode::regular);
    // The test has chosen no preset, so adding the files must have given the group one before it
    // is started.
    ASSERT_NE(group->preset(), nullptr);
    ConversionQueue::shared().addGroup(group);
    AllDoneResponseProcessor& allDone = AllDoneResponseProcessor::shared();
    // Drained before the start, so that the request awaited further down can only come from this
    // group.
    while (allDone.currentRequest())
        allDone.continueWith(allDone.currentRequest()->id());
    QCoro::waitFor(group->start());
    int maximum = 0;
    // The number of running tasks is sampled each time the condition is polled. Two running at
    // once may fall between two polls, so the checks after the wait ask for at most 2 and at least
    // 1 and not for exactly 2.
    ASSERT_TRUE(waitUntil([&] {
        int running = 0;
        for (const auto& file : group->files()) {
            if (file->conversion() && file->conversion()->task().state() == Spawnery::State::running)
                ++running;
        }
        maximum = std::max(maximum, running);
        return group->state().numberOfCompletedFiles == 6;
    }, 120000));
    EXPECT_LE(maximum, 2);
    EXPECT_GE(maximum, 1);
    for (int index = 1; index <= 6; ++index) {
        // The output lies beside its source with the same extension, so the source's name is
        // taken: "clip1.mp4" is converted to "clip1 - 01.mp4".
        const QFileInfo output(folder.filePath(QStringLiteral("clip%1 - 01.mp4").arg(index)));
        EXPECT_TRUE(output.exists() && output.size() > 0) << output.filePath().toStdString();
    }
    for (const auto& file : group->files())
        EXPECT_FALSE(file->conversion()->error().has_value());
    // Six finished files have to lead to one request for the whole group, with no further one
    // waiting behind it.
    ASSERT_TRUE(waitUntil([&] { return allDone.currentRequest().has_value(); }));
    EXPECT_TRUE(allDone.pendingRequests().isEmpty());
    allDone.continueWith(allDone.currentRequest()->id());
    group->removeAllFiles();
    // Lifts the limit on concurrent conversions, which is a stored setting and would otherwise
    // hold for later tests too.
    TalvoKitSettings::kit().setMaxNumberOfConcurrentConversions(std::nullopt);
}

TEST(CustomGroupRegistry, SavedReloadedAndKeepingUnreadableEntries)
{
    auto store = std::make_unique<SettingsManager>(QStringLiteral("test.customgroups"));
    Preset* preset = PresetRegistry::shared().availablePresets().first();
    // The entry names a preset that does not exist, so no group can be made from it. It must still
    // survive the registry's next save, so that its data is not lost.
    QVariantMap junk{{"name", "Lost"}, {"presetUUID", "no-such-preset"}, {"customizations", QVariantMap{}}};
    store->storeObject(QVariantList{junk}, QStringLiteral("ZQCustomGroups"));
    {
        // The registry lives in this block only, so the one made afterwards can learn of the group
        // from the store and from nowhere else.
        CustomGroupRegistry registry(*store);
        EXPECT_TRUE(registry.customGroups().isEmpty());
        auto group = std::make_unique<CustomGroup>("Mine", *preset);
        // The customizations are copied out, changed and set again; a change to the copy alone
        // would not reach the group.
        GroupCustomizations customizations = group->customizations();
        customizations.stitchedFileName = QStringLiteral("joined");
        group->setCustomizations(customizations);
        registry.addGroup(std::move(group));
    }
    const QVariantList stored = store->storedObject(QStringLiteral("ZQCustomGroups")).toList();
    // The readable group is written first and the unreadable entry is kept behind it, so the store
    // has two entries while the registry lists one.
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[1].toMap().value("presetUUID").toString(), "no-such-preset");
    CustomGroupRegistry reloaded(*store);
    ASSERT_EQ(reloaded.customGroups().size(), 1);
    CustomGroup* group = reloaded.customGroups().first();
    EXPECT_EQ(group->preset(), preset);
    const std::shared_ptr<ConversionGroup> conversionGroup = group->group();
    EXPECT_EQ(conversionGroup->preset(), preset);
    EXPECT_EQ(conversionGroup->customizations().stitchedFileName, std::optional<QString>("joined"));
    // Asked again while the first group is still held, the custom group returns that same object
    // and does not make a second one.
    EXPECT_EQ(group->group(), conversionGroup);
    QFile::remove(SettingsManager::suiteFilePath(QStringLiteral("test.customgroups")));
}

TEST(TalvoKitEntry, StartUpMigratesFFmpegOnceAndMirrorsSettings)
{
    const QString ffmpeg = TalvoKit::ffmpegBinaryURL().toLocalFile();
    // Checked before makeFile runs, as makeFile would create the folder itself and hide that it
    // was not there.
    EXPECT_TRUE(QFileInfo(QFileInfo(ffmpeg).absolutePath()).isDir());
    makeFile(ffmpeg, "#!/bin/sh\n");
    // Storing an invalid QVariant removes the key. Both stores are cleared, as a path found in
    // either would be used instead of the file just made.
    SettingsManager::shared().storeObject(QVariant(), QStringLiteral("HVCustomFFmpegPath"));
    SettingsManager::talvoKit().storeObject(QVariant(), QStringLiteral("HVCustomFFmpegPath"));
    TalvoKit::initialize(false);
    EXPECT_FALSE(TalvoKit::isReadOnly());
    // The path goes into the kit's store, which the runner reads.
    EXPECT_EQ(SettingsManager::talvoKit().storedObject("HVCustomFFmpegPath").toString(), ffmpeg);
    EXPECT_FALSE(SettingsManager::shared().storedObject("HVCustomFFmpegPath").isValid());
    EXPECT_EQ(FFmpegTask::cachedCustomFFmpegPath(), ffmpeg);
    EXPECT_TRUE(SettingsManager::talvoKit().storedObject("HVDidAutomaticallyMigrateFFmpegToTalvoKit").toBool());
    SettingsManager::talvoKit().storeObject(QVariant(), QStringLiteral("HVCustomFFmpegPath"));
    // The cached path is static and outlives the stored one. Both are cleared before the file is
    // deleted, or later FFmpeg tasks would be pointed at a path where nothing is left.
    FFmpegTask::setCachedCustomFFmpegPath(std::nullopt);
    QFile::remove(ffmpeg);
    // The two keys differ only in the case of their first letters: the one with capitals must
    // reach the mirror and the other must stay out of it.
    SettingsManager::talvoKit().storeObject(QStringLiteral("mirrored"), QStringLiteral("ZQMirrorTest"));
    SettingsManager::talvoKit().storeObject(QStringLiteral("kept out"), QStringLiteral("zqMirrorTest"));
    const QString mirror = TalvoKit::userDefaultsBackupURL().toLocalFile();
    // The mirror is written some time after the settings change and not within the call, so the
    // test waits for the file to appear, for at most five seconds.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(mirror); }, 5000));
    QFile file(mirror);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Contents that cannot be parsed end up as an empty map, so the check of the mirrored value
    // fails instead of the test breaking off here.
    const QVariantMap contents = HV::PropertyList::value(file.readAll()).value_or(QVariant()).toMap();
    EXPECT_EQ(contents.value("ZQMirrorTest").toString(), "mirrored");
    EXPECT_FALSE(contents.contains("zqMirrorTest"));
    // What the test stored goes again, from the store and from its mirror,
    // which a later start would otherwise fill the store from.
    for (const char* key : {"ZQMirrorTest", "zqMirrorTest", "HVDidAutomaticallyMigrateFFmpegToTalvoKit"})
        SettingsManager::talvoKit().storeObject(QVariant(), QString::fromLatin1(key));
    QFile::remove(mirror);
}

// A path an earlier launch kept in the application's store moves into the
// kit's store, where the runner and the conversion helper read it, and the
// application's store no longer holds it; one the kit's store holds already
// wins. The FFmpeg at the build's place is not taken then.
TEST(TalvoKitEntry, StartUpMovesAnEarlierCustomFFmpegPathIntoTheKitsStore)
{
    struct Case
    {
        const char* name;
        const char* applicationKey;
        // An invalid value stands for no path in the kit's store, because storing it removes the
        // key.
        QVariant kitPath;
        QString expected;
    };
    const Case cases[] = {
        {"moved", "HVCustomFFmpegPath", QVariant(), QStringLiteral("/opt/earlier/ffmpeg")},
        {"older key moved", "YRCustomFFmpegPath", QVariant(), QStringLiteral("/opt/earlier/ffmpeg")},
        {"kit's own kept", "HVCustomFFmpegPath", QStringLiteral("/opt/kit/ffmpeg"), QStringLiteral("/opt/kit/ffmpeg")},
    };
    const QString binary = TalvoKit::ffmpegBinaryURL().toLocalFile();
    // The file is present in every case, so it is passed over because a path was found and not
    // because there was nothing to take.
    makeFile(binary, "#!/bin/sh\n");
    // The start fills the store from the kit's settings mirror, which any
    // earlier start of the run wrote: it goes, so that only what each case
    // stores counts.
    const QString mirror = TalvoKit::userDefaultsBackupURL().toLocalFile();
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QFile::remove(mirror);
        SettingsManager::shared().storeObject(QStringLiteral("/opt/earlier/ffmpeg"), QString::fromLatin1(testCase.applicationKey));
        SettingsManager::talvoKit().storeObject(testCase.kitPath, QStringLiteral("HVCustomFFmpegPath"));
        // Without the flag the start is free to take the file at the build's place, so the earlier
        // path has to win by its own presence.
        SettingsManager::talvoKit().storeObject(QVariant(), QStringLiteral("HVDidAutomaticallyMigrateFFmpegToTalvoKit"));
        TalvoKit::initialize(false);
        EXPECT_EQ(SettingsManager::talvoKit().storedObject("HVCustomFFmpegPath").toString(), testCase.expected);
        // Both application keys are checked in each case, also in the one where the kit's own path
        // wins: the earlier path is removed there too and not just ignored.
        EXPECT_FALSE(SettingsManager::shared().storedObject("HVCustomFFmpegPath").isValid());
        EXPECT_FALSE(SettingsManager::shared().storedObject("YRCustomFFmpegPath").isValid());
        EXPECT_EQ(FFmpegTask::cachedCustomFFmpegPath(), testCase.expected);
        // The flag records only that the file at the build's place was adopted. A missing key
        // reads as false as well, so the check does not ask whether anything was stored.
        EXPECT_FALSE(SettingsManager::talvoKit().storedObject("HVDidAutomaticallyMigrateFFmpegToTalvoKit").toBool());
    }
    SettingsManager::talvoKit().storeObject(QVariant(), QStringLiteral("HVCustomFFmpegPath"));
    FFmpegTask::setCachedCustomFFmpegPath(std::nullopt);
    QFile::remove(binary);
    QFile::remove(mirror);
}

// A folder of good and broken files names the broken media files and
// passes over the rest; a batch of nothing but failures names them all.
TEST_F(BatchWalkTest, BrokenMediaFilesBesideGoodOnesAreShown)
{
    using Type = MediaFile::ProcessingErrorType;
    const auto error = [](Type type, const char* name) {
        return MediaFile::ProcessingError(type, QUrl::fromLocalFile(QStringLiteral("/folder/") + QString::fromUtf8(name)));
    };
    // With good files beside them, unrecognised files are shown only if their extension is one of
    // a media file: "broken.mp4" and "song.mp3" stay, while "notes.docx", "readme.txt" and
    // "no-extension" go. The blacklisted "clip.mp4.part" goes too. The unreadable file, the
    // unknown error and both link errors stay, the links even without any extension.
    const QList<MediaFile::ProcessingError> errors{
        error(Type::unrecognizedFileFormat, "broken.mp4"), error(Type::unrecognizedFileFormat, "notes.docx"),
        error(Type::unreadable, "scan.pdf"),               error(Type::unrecognizedFileFormat, "song.mp3"),
        error(Type::blacklisted, "clip.mp4.part"),         error(Type::unknown, "picture.jpg"),
        error(Type::unrecognizedFileFormat, "readme.txt"), error(Type::unrecognizedFileFormat, "no-extension"),
        error(Type::danglingLink, "gone"),                 error(Type::linkLoop, "loopA"),
    };
    const QList<MediaFile::ProcessingError> shown = BatchProcessor::errorsToShow(errors, true);
    QStringList names;
    for (const MediaFile::ProcessingError& each : shown)
        names.append(each.url().fileName());
    EXPECT_EQ(names, (QStringList{"broken.mp4", "scan.pdf", "song.mp3", "picture.jpg", "gone", "loopA"}));
    // With no good file beside them the list comes back whole and in its order, blacklisted file
    // included.
    EXPECT_EQ(BatchProcessor::errorsToShow(errors, false), errors);

    // Walked: one request names the broken clip and the two links that
    // point at each other only.
    QTemporaryDir folder;
    QFile::copy(s_folder->filePath("Trip/b.mp4"), folder.filePath("good.mp4"));
    makeFile(folder.filePath("broken.mp4"), "not a video at all");
    makeFile(folder.filePath("stray.xyz"), "no media");
    // A link may name a target that does not exist yet, so the two can be made one after the other
    // and end up pointing at each other.
    ASSERT_TRUE(QFile::link("loopB", folder.filePath("loopA")));
    ASSERT_TRUE(QFile::link("loopA", folder.filePath("loopB")));
    ConversionQueue& queue = ConversionQueue::shared();
    BatchProcessor& processor = queue.batchProcessor();
    Batch batch({QUrl::fromLocalFile(folder.path())});
    std::optional<QList<MediaFile::ProcessingError>> toShow;
    batch.processed = [&](const BatchProcessor::MediaFiles& files, const QList<MediaFile::ProcessingError>& failed) {
        // "good.mp4" is read, so the second argument is true and the filter drops "stray.xyz".
        toShow = BatchProcessor::errorsToShow(failed, !files.isEmpty());
    };
    queue.processBatch(std::move(batch));
    ASSERT_TRUE(waitUntil([&] { return toShow.has_value(); }));
    QStringList shownWalked;
    for (const MediaFile::ProcessingError& each : *toShow)
        shownWalked.append(each.url().fileName());
    EXPECT_EQ(shownWalked, (QStringList{"broken.mp4", "loopA", "loopB"}));
    ASSERT_EQ(toShow->size(), 3);
    EXPECT_EQ(toShow->at(1).errorType(), Type::linkLoop);
    EXPECT_EQ(toShow->at(2).errorType(), Type::linkLoop);
    // The callback may run before the processor has finished with the batch, so the test waits for
    // it to be idle before it looks for the good file in the groups.
    ASSERT_TRUE(waitUntil([&] { return !processor.isProcessing() && !processor.currentBatch(); }));
    for (const auto& group : queue.groups()) {
        for (const auto& file : group->files()) {
            if (file->url().toLocalFile() == folder.filePath("good.mp4"))
                group->removeFile(*file);
        }
    }
}

// A group emptied while collapsed is expanded again, so the files it gets
// later show; emptying an expanded group, or removing some files of a
// collapsed one, changes nothing.
TEST(ConversionGroup, AnEmptiedGroupForgetsItWasCollapsed)
{
    ConversionGroup group(QStringLiteral("Folded"), QStringLiteral("test.folded"));
    // Nothing exists at this path; the test needs entries in the group's list and not their
    // contents. Each call makes a separate object, so removing one leaves the others in the group.
    const auto file = [] { return std::make_shared<PictureFile>(QUrl::fromLocalFile(QStringLiteral("/nowhere/a.png")), true); };
    const struct {
        int files;
        bool collapsed;
        int removed;
        bool expandedAfter;
    } cases[] = {
        {2, true, 2, true},
        {2, true, 1, false},
        {1, false, 1, true},
    };
    for (const auto& entry : cases) {
        ConversionGroup::MediaFiles added;
        for (int index = 0; index < entry.files; ++index)
            added.append(file());
        group.addFiles(added, ConversionGroup::FileAddingMode::regular);
        // The state is stored as expanded, hence the negation. It is set after the files are
        // added, so that the removals are the only step that can change it before the check.
        group.setUIState(ConversionGroup::UIState{!entry.collapsed});
        for (int index = 0; index < entry.removed; ++index)
            group.removeFile(*added.at(index));
        EXPECT_EQ(group.uiState().isExpanded, entry.expandedAfter) << entry.files << " " << entry.removed;
        // One group serves all the cases, and the second one leaves a file behind. It is emptied
        // only after the check, because emptying is the very thing that expands a collapsed group.
        group.removeAllFiles();
    }
}

TEST(DestinationManager, TheFolderQuestionSaysWhyItAsks)
{
    QTemporaryDir folder;
    // The folder keeps its ordinary permissions. For a destination beside the source, the reason
    // rests on whether the folder exists: a missing one is called missing and an existing one
    // read-only. When the destination is not beside the source, the reason is the missing setting.
    const QString locked = folder.filePath("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    const QString missing = folder.filePath("gone");
    const struct {
        QString folder;
        bool beside;
        QString expected;
    } cases[] = {
        {locked, false, "No destination folder is set in the settings."},
        {missing, true, QStringLiteral("The folder of the source, “%1”, is missing.").arg(missing)},
        {locked, true, QStringLiteral("The folder of the source, “%1”, is read-only.").arg(locked)},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(DestinationManager::folderQuestionReason(QUrl::fromLocalFile(entry.folder), entry.beside), entry.expected)
            << entry.expected.toStdString();
    }
}

// A batch lists its files as the walk recognises them: the first file is in
// its group before the others are read, and every file ends there in the
// batch's order; for a batch with a name of its own and one with a target
// group alike.
TEST(BatchProcessor, ABatchListsItsFirstFilesBeforeTheWalkEnds)
{
    QTemporaryDir folder;
    QList<QUrl> urls;
    QStringList expected;
    for (int index = 1; index <= 6; ++index) {
        const QString path = folder.filePath(QStringLiteral("sound%1.mp3").arg(index));
        makeAudio(path);
        urls.append(QUrl::fromLocalFile(path));
        expected.append(QFileInfo(path).fileName());
    }
    ConversionQueue& queue = ConversionQueue::shared();
    BatchProcessor& processor = queue.batchProcessor();
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "named batch" : "target group");
        const auto target = std::make_shared<ConversionGroup>(QStringLiteral("Target"), QStringLiteral("test.target"));
        QList<qsizetype> listed;
        // The target group is known from the start, while the named one is made during the walk
        // and stays null until the queue reports it.
        std::shared_ptr<ConversionGroup> group = named ? nullptr : target;
        QMetaObject::Connection following;
        // The files the group holds when it joins the queue, then at each
        // change.
        const auto follow = [&](ConversionGroup* observed) {
            // A group can already hold files when it joins the queue, and no signal will follow
            // for those, so their number is noted before connecting.
            if (!observed->files().isEmpty())
                listed.append(observed->files().size());
            following = QObject::connect(observed, &ConversionGroup::filesChanged, observed,
                                         [&listed, observed] { listed.append(observed->files().size()); });
        };
        const QMetaObject::Connection adding = QObject::connect(&queue, &ConversionQueue::groupsChanged, &queue, [&] {
            for (const auto& candidate : queue.groups()) {
                // The signal comes again with later changes of the queue. Testing that no group
                // has been found yet keeps the first match and connects to it only once.
                if (named && !group && candidate->name() == QStringLiteral("Sounds")) {
                    group = candidate;
                    follow(group.get());
                }
            }
        });
        if (!named)
            follow(target.get());
        queue.processBatch(Batch(urls, named ? IntakeTarget::toNewGroup(QStringLiteral("Sounds")) : IntakeTarget::toGroup(target)));
        ASSERT_TRUE(waitUntil([&] { return !processor.isProcessing() && !processor.currentBatch(); }));
        // Both connections refer to locals of this pass, so they have to be cut before the pass
        // ends and those locals are gone.
        QObject::disconnect(adding);
        QObject::disconnect(following);
        ASSERT_TRUE(group);
        ASSERT_FALSE(listed.isEmpty());
        // The first number noted tells the two ways apart: 1 if files are listed as they are
        // recognised, 6 if the batch is handed over whole at the end.
        EXPECT_EQ(listed.constFirst(), 1) << "the first file waited for the others";
        QStringList names;
        for (const auto& file : group->files())
            names.append(file->url().fileName());
        EXPECT_EQ(names, expected);
        // Takes the files out of the group, which the shared queue may go on holding after this
        // test.
        group->removeAllFiles();
    }
}
