/*
 * Feeds URLs and media files that are already read into the intake and checks which groups they
 * land in and which errors the report carries. A request names its items, a target and optional
 * callbacks; the intake reads the items, prepares them, places them in groups and returns a
 * report. The fixture makes small good and bad files, runs each request to its end and notes the
 * groups it filled. Those groups live in a queue shared by the whole process, so they must be
 * emptied before the next test. The last test calls the functions that choose a group directly,
 * without feeding anything to them.
 */
#include "TalvoKit/Conversion/ProcessingErrorsResponseProcessor.h"
#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Presets/Preset.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/Batch.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/Queue/CustomGroup.h"
#include "TalvoKit/Queue/CustomGroupRegistry.h"
#include "TalvoKit/Queue/Intake.h"
#include "TalvoKit/tests/MediaFixtures.h"
#include "TalvoKit/tests/Queue/QueueTestSupport.h"
#include "TalvoKit/tests/TestPrinters.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Application/ConcreteLocalizedError.h"
#include "HVCore/tests/ScopedHook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Kind = Intake::SpecialItem;

using QueueTesting::describe;

// Small files of every kind in a folder of their own, the groups the test
// fed emptied afterwards, the walk's settings and error questions put back.
class IntakeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_recursive = TalvoKitSettings::kit().processDirectoriesRecursively();
        TalvoKitSettings::kit().setProcessDirectoriesRecursively(true);
        // Copies in the test's own folder, so that names are known and the shared fixtures stay
        // untouched.
        QFile::copy(MediaFixtures::path(QStringLiteral("h264.mp4")), path("clip.mp4"));
        QFile::copy(MediaFixtures::path(QStringLiteral("s71.wav")), path("tone.wav"));
        QFile::copy(MediaFixtures::path(QStringLiteral("picture.png")), path("still.png"));
        // The extension promises a video but the 4096 bytes hold none, so the error comes from
        // reading the file and not from its name.
        write("broken.mp4", QByteArray(4096, 'x'));
        write("stray.xyz", "no media");
        // Remembered by address, so that TearDown() can tell the groups that were queued before
        // from those the test brought in.
        for (const std::shared_ptr<ConversionGroup>& group : ConversionQueue::shared().groups())
            m_groupsBefore.append(group.get());
    }

    void TearDown() override
    {
        // Open questions are answered first, before the groups they may belong to are emptied.
        answerErrorQuestions();
        for (const std::shared_ptr<ConversionGroup>& group : ConversionQueue::shared().groups()) {
            if (!m_groupsBefore.contains(group.get()))
                group->removeAllFiles();
        }
        // Covers groups that reports named but the queue no longer holds. Some were emptied by the
        // test already, so emptying a group twice has to be harmless.
        for (const std::shared_ptr<ConversionGroup>& group : m_fed)
            group->removeAllFiles();
        TalvoKitSettings::kit().setProcessDirectoriesRecursively(m_recursive);
    }

    static void answerErrorQuestions()
    {
        ProcessingErrorsResponseProcessor& questions = ProcessingErrorsResponseProcessor::shared();
        // Events still waiting are delivered first, because a question may be raised by one of
        // them. The loop then relies on continueWith() making the next question, or none, the
        // current one.
        QCoreApplication::processEvents();
        while (questions.currentRequest())
            questions.continueWith(questions.currentRequest()->id());
    }

    QString path(const QString& name) const { return m_folder.filePath(name); }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }

    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(path(name));
        // The fatal form is possible here because the method returns nothing. It ends write()
        // only, not the test that called it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The request is taken by value, so a test can send the same one twice. Every request should
    // go through here, or the test must add the report's groups to m_fed itself, as those do that
    // hold the task.
    IntakeReport take(IntakeRequest request)
    {
        IntakeReport report = QCoro::waitFor(Intake::take(std::move(request)));
        m_fed.append(report.groups);
        return report;
    }

    // "file -> group" for every file the report added, sorted.
    static QStringList placements(const IntakeReport& report)
    {
        QStringList result = QueueTesting::placements(report);
        // Sorted, so that tests compare where files landed and not the order in which reading
        // finished.
        result.sort();
        return result;
    }

    QTemporaryDir m_folder;
    bool m_recursive = false;
    QList<ConversionGroup*> m_groupsBefore;
    QList<std::shared_ptr<ConversionGroup>> m_fed;
};

Preset* mp3()
{
    // May be null when no preset has this name, which is why tests assert the result before they
    // use it.
    return PresetRegistry::shared().presetNamed(QStringLiteral("MP3"));
}

} // namespace

// Where each file of a request lands, for every kind of target.
TEST_F(IntakeTest, EachTargetChoosesItsGroups)
{
    ASSERT_TRUE(mp3());
    const QString video = ConversionGroup::group(MediaFile::FileType::video)->name();
    const QString audio = ConversionGroup::group(MediaFile::FileType::audio)->name();
    // Not in the queue yet: the intake has to put the group there itself, which the loop below
    // checks.
    auto mine = std::make_shared<ConversionGroup>(QStringLiteral("Mine"), QStringLiteral("intake.test.mine"));
    DropZonesRegistry::DropZone songs = DropZonesRegistry::DropZone::make(QStringLiteral("Songs"));
    songs.setPresets({mp3()});
    struct Case
    {
        const char* name;
        // A function and not a value, so the target is made when its case runs.
        std::function<IntakeTarget()> target;
        QStringList files;
        QStringList placements;
        QStringList failures;
    };
    // In the last case the picture has no place in an MP3 zone. It becomes a failure with a text
    // of its own, while the sound from the same request is still placed.
    const QList<Case> cases{
        {"the default groups sort by kind", [] { return IntakeTarget::defaultGroups(); },
         {"clip.mp4", "tone.wav"}, {"clip.mp4 -> " + video, "tone.wav -> " + audio}, {}},
        {"no group is the default groups", [] { return IntakeTarget::toGroup(nullptr); },
         {"tone.wav"}, {"tone.wav -> " + audio}, {}},
        {"a given group takes every kind and is queued", [&] { return IntakeTarget::toGroup(mine); },
         {"clip.mp4", "tone.wav"}, {"clip.mp4 -> Mine", "tone.wav -> Mine"}, {}},
        {"a new group of a name", [] { return IntakeTarget::toNewGroup(QStringLiteral("Holiday")); },
         {"tone.wav", "clip.mp4"}, {"clip.mp4 -> Holiday", "tone.wav -> Holiday"}, {}},
        {"a zone's preset takes what it converts", [&] { return IntakeTarget::toDropZone(songs); },
         {"tone.wav", "still.png"}, {"tone.wav -> From Drop Zone - MP3"},
         {"“still.png” cannot be converted with the preset “MP3”."}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        IntakeRequest request;
        for (const QString& name : each.files)
            request.urls.append(url(name));
        // The lambda is called here, after the earlier cases have emptied their groups.
        request.target = each.target();
        const IntakeReport report = take(std::move(request));
        EXPECT_EQ(placements(report), each.placements);
        QStringList failures;
        for (const IntakeReport::Failure& failure : report.failures)
            failures.append(describe(failure.error));
        EXPECT_EQ(failures, each.failures);
        // Being in the report is not enough; each group must really be queued.
        for (const std::shared_ptr<ConversionGroup>& group : report.groups)
            EXPECT_TRUE(ConversionQueue::shared().containsGroup(*group)) << group->name().toStdString();
        // Emptied between cases, so that the next one does not find files or groups left by this
        // one.
        for (const std::shared_ptr<ConversionGroup>& group : report.groups)
            group->removeAllFiles();
    }
    // A zone's group is found again while it is queued.
    IntakeRequest first;
    first.urls = {url("tone.wav")};
    first.target = IntakeTarget::toDropZone(songs);
    const IntakeReport once = take(first);
    // The same file is sent again and is not dropped as a duplicate: the one group ends up with
    // two files.
    const IntakeReport twice = take(first);
    ASSERT_EQ(once.groups.size(), 1);
    ASSERT_EQ(twice.groups, once.groups);
    // The group's id is the prefix plus the preset's id. It does not depend on the display name,
    // and a second drop for the same preset arrives at the same id.
    EXPECT_EQ(once.groups.first()->id(), Intake::dropZoneGroupIdentifierPrefix + mp3()->id());
    EXPECT_EQ(once.groups.first()->files().size(), 2);
    EXPECT_EQ(once.groups.first()->preset(), mp3());
}

// Chapter files, IP-camera recordings and automation URLs, hostile ones
// among them, go to the application's handler unread, on the next turn;
// what is left is walked. What the handler's work hands back as failed is
// in the intake's report.
TEST_F(IntakeTest, SpecialItemsGoToTheirHandlerUnread)
{
    QList<QPair<QUrl, Kind>> handed;
    // The hook must live until the test ends: the handler is a coroutine lambda that uses its
    // captures, so the lambda has to outlast each task it returns.
    ScopedHook<Intake::SpecialItemHandler> handler(
        &Intake::setSpecialItemHandler,
        [&](const QUrl& item, Kind kind) -> QCoro::Task<QList<IntakeReport::Failure>> {
            handed.append({item, kind});
            QList<IntakeReport::Failure> failures;
            if (item.fileName() == QStringLiteral("cut.edl"))
                failures.append({item, std::make_exception_ptr(ConcreteLocalizedError(QStringLiteral("The list is broken.")))});
            co_return failures;
        });
    const QUrl hostile(QStringLiteral("Talvo://convert?file=/etc/passwd%3B%20rm%20-rf%20~&preset=../../x"));
    IntakeRequest request;
    // The four special files do not exist in the folder, so an attempt to read one would show up
    // as an extra failure. The capital extension of songs.CUE checks that case does not matter.
    request.urls = {url("songs.CUE"), url("cam.264"), url("cam.sec"), hostile, url("tone.wav"), url("cut.edl")};
    QCoro::Task<IntakeReport> taking = Intake::take(request);
    // take() has returned its task but the handler has not been called. Only when waitFor() lets
    // the event loop run are the items handed over.
    EXPECT_TRUE(handed.isEmpty());
    const IntakeReport report = QCoro::waitFor(std::move(taking));
    m_fed.append(report.groups);
    // The items arrive in the order of the request, with tone.wav left out since it is an ordinary
    // file.
    const QList<QPair<QUrl, Kind>> expected{{url("songs.CUE"), Kind::chapterFile},
                                            {url("cam.264"), Kind::ipCameraRecording},
                                            {url("cam.sec"), Kind::ipCameraRecording},
                                            {hostile, Kind::automationURL},
                                            {url("cut.edl"), Kind::chapterFile}};
    EXPECT_EQ(handed, expected);
    // Six URLs minus tone.wav leaves five taken out, including cut.edl, whose handler reported an
    // error.
    EXPECT_EQ(report.takenOut.size(), 5);
    EXPECT_EQ(placements(report), (QStringList{"tone.wav -> " + ConversionGroup::group(MediaFile::FileType::audio)->name()}));
    // None of them was read: the one failure is the handler's.
    ASSERT_EQ(report.failures.size(), 1);
    EXPECT_EQ(report.failures.first().url, url("cut.edl"));
    EXPECT_EQ(describe(report.failures.first().error), QStringLiteral("The list is broken."));

    // Not taken out, they are walked like any file.
    write("notes.json", "{}");
    IntakeRequest walked;
    walked.urls = {url("notes.json")};
    walked.takesOutSpecialItems = false;
    // Emptied so that the check after the next request speaks for that request alone.
    handed.clear();
    const IntakeReport plain = take(walked);
    EXPECT_TRUE(handed.isEmpty());
    ASSERT_EQ(plain.failures.size(), 1);
    EXPECT_EQ(plain.failures.first().url, url("notes.json"));
}

// What the walk cannot take is reported with the walk's own errors; a folder
// that links back to itself ends; nothing is lost.
TEST_F(IntakeTest, BadInputIsReportedAndTheRestTaken)
{
    QDir().mkpath(path("Loop/inner"));
    QFile::copy(path("clip.mp4"), path("Loop/inner/deep.mp4"));
    // The target ".." is resolved from the folder of the link, Loop/inner, and so leads to Loop. A
    // walk that followed it blindly would go Loop, inner, up, inner and so on; deep.mp4 has to be
    // found exactly once.
    ASSERT_TRUE(QFile::link(QStringLiteral(".."), path("Loop/inner/up")));
    write("locked.mp4", "x");
    // Unreadable; root reads it, and finds no media in it.
    QFile::setPermissions(path("locked.mp4"), QFileDevice::Permissions());

    IntakeRequest request;
    // gone.mp4 is never created, which adds a missing file to the broken, unknown and unreadable
    // ones.
    request.urls = {url("broken.mp4"), url("Loop"), url("stray.xyz"), url("locked.mp4"), url("gone.mp4")};
    request.target = IntakeTarget::toNewGroup(QStringLiteral("Bad Input"));
    const IntakeReport report = take(std::move(request));
    // Given its rights back at once, before a failed check can end the test.
    QFile::setPermissions(path("locked.mp4"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(placements(report), (QStringList{"deep.mp4 -> Bad Input"}));
    QStringList failed;
    for (const IntakeReport::Failure& failure : report.failures) {
        failed.append(failure.url.fileName());
        try {
            // An exception_ptr does not show its type, so the error is thrown again and caught.
            // Any type other than the walk's own error counts as a failure of the test.
            std::rethrow_exception(failure.error);
        } catch (const MediaFile::ProcessingError& error) {
            EXPECT_EQ(error.url(), failure.url);
            EXPECT_FALSE(error.errorDescription().isEmpty());
        } catch (...) {
            ADD_FAILURE() << "not the walk's error: " << failure.url.toString().toStdString();
        }
    }
    // The failures keep the order of the request. Loop is absent because the folder itself was no
    // failure and its one file was taken.
    EXPECT_EQ(failed, (QStringList{"broken.mp4", "stray.xyz", "locked.mp4", "gone.mp4"}));

    // A zone without presets reads nothing and says so.
    DropZonesRegistry::DropZone orphan = DropZonesRegistry::DropZone::make(QStringLiteral("Orphan"));
    // The id is kept in the zone but no preset answers to it, so the zone has nothing to convert
    // with even though its list is not empty.
    orphan.presetIDs = {QStringLiteral("no-such-preset")};
    IntakeRequest dropped;
    dropped.urls = {url("tone.wav"), url("broken.mp4")};
    dropped.target = IntakeTarget::toDropZone(orphan);
    int finished = 0;
    dropped.itemFinished = [&] { ++finished; };
    const IntakeReport refused = take(std::move(dropped));
    EXPECT_TRUE(refused.addedFiles.isEmpty());
    // One failure for the whole request and not one per URL: the zone is refused before any item
    // is looked at, so broken.mp4 gets no error of its own.
    ASSERT_EQ(refused.failures.size(), 1);
    EXPECT_EQ(describe(refused.failures.first().error), "The drop zone “Orphan” has nothing to convert with.");
    EXPECT_EQ(finished, 0);

    // A zone reads each item once, broken ones too, and counts each down.
    ASSERT_TRUE(mp3());
    DropZonesRegistry::DropZone songs = DropZonesRegistry::DropZone::make(QStringLiteral("Songs"));
    songs.setPresets({mp3()});
    IntakeRequest sorted;
    sorted.urls = {url("broken.mp4"), QUrl(QStringLiteral("https://example.com/song.mp3")), url("tone.wav")};
    sorted.target = IntakeTarget::toDropZone(songs);
    // The counter is still 0 from the refused request, so the 3 expected below belongs to this
    // request alone.
    sorted.itemFinished = [&] { ++finished; };
    const IntakeReport zoned = take(std::move(sorted));
    EXPECT_EQ(finished, 3);
    EXPECT_EQ(placements(zoned), (QStringList{"tone.wav -> From Drop Zone - MP3"}));
    // The web address is counted as finished but gives neither a placement nor a failure, so
    // broken.mp4 stands alone in the list.
    ASSERT_EQ(zoned.failures.size(), 1);
    EXPECT_EQ(zoned.failures.first().url, url("broken.mp4"));
}

// Files a caller read already go to the target as they are, each prepared
// first; one the preparation refuses is left out.
TEST_F(IntakeTest, FilesReadAlreadyArePreparedAndAdded)
{
    // This first request only serves to get files that are read; their group "Read" keeps them.
    IntakeRequest walk;
    walk.urls = {url("clip.mp4"), url("tone.wav")};
    walk.target = IntakeTarget::toNewGroup(QStringLiteral("Read"));
    const IntakeReport read = take(std::move(walk));
    ASSERT_EQ(read.addedFiles.size(), 2);
    IntakeRequest request;
    for (const std::shared_ptr<MediaFile>& file : read.addedFiles) {
        // Copies are sent on because the files themselves already belong to the group "Read".
        std::unique_ptr<MediaFile> copy = file->createCopy();
        ASSERT_TRUE(copy);
        request.files.append(std::shared_ptr<MediaFile>(std::move(copy)));
    }
    request.target = IntakeTarget::toNewGroup(QStringLiteral("Prepared"));
    // The flag is set before the answer is given, so it is also set on the clip that is refused.
    // Only the sound reaches the group, and the flag on it shows that preparation came before
    // placing.
    request.prepare = [](MediaFile& file) {
        file.setRemoveOriginalAfterConversion(true);
        return file.url().fileName() != QLatin1String("clip.mp4");
    };
    QCoro::Task<IntakeReport> taking = Intake::take(request);
    // Nothing to read: added before take() first returns.
    ASSERT_TRUE(taking.isReady());
    const IntakeReport report = QCoro::waitFor(std::move(taking));
    // The request did not go through the fixture's take(), so its groups are noted by hand for
    // TearDown().
    m_fed.append(report.groups);
    EXPECT_EQ(placements(report), (QStringList{"tone.wav -> Prepared"}));
    ASSERT_EQ(report.addedFiles.size(), 1);
    EXPECT_TRUE(report.addedFiles.first()->removeOriginalAfterConversion());
}

// The walk's files are prepared before they are placed, and an error the
// preparation throws goes into the report; files that go together (a
// stitch) go all at once, a file named twice twice, or none of them goes.
TEST_F(IntakeTest, WalkedFilesArePreparedAndFilesThatGoTogetherGoWhole)
{
    IntakeRequest walked;
    walked.urls = {url("clip.mp4"), url("tone.wav"), url("still.png")};
    walked.target = IntakeTarget::toNewGroup(QStringLiteral("Walked"));
    // Three outcomes in one callback: clip.mp4 is prepared and placed, tone.wav throws and becomes
    // a failure, and still.png answers false and is left out without a failure.
    walked.prepare = [](MediaFile& file) {
        if (file.url().fileName() == QLatin1String("tone.wav"))
            throw HVError(QStringLiteral("no tones here."));
        file.setRemoveOriginalAfterConversion(true);
        return file.url().fileName() != QLatin1String("still.png");
    };
    const IntakeReport prepared = take(std::move(walked));
    EXPECT_EQ(placements(prepared), (QStringList{"clip.mp4 -> Walked"}));
    ASSERT_EQ(prepared.addedFiles.size(), 1);
    EXPECT_TRUE(prepared.addedFiles.first()->removeOriginalAfterConversion());
    ASSERT_EQ(prepared.failures.size(), 1);
    EXPECT_EQ(prepared.failures.first().url, url("tone.wav"));
    EXPECT_EQ(describe(prepared.failures.first().error), "no tones here.");

    struct Case
    {
        const char* name;
        QStringList files;
        bool approves;
        QStringList placed;
        QStringList failed;
    };
    // "Whole" names the clip twice and gets it twice. In "Broken" one unreadable file keeps the
    // other two out. In "Refused" all files can be read but the approval throws, and the error is
    // reported once, under the first file.
    const QList<Case> cases = {
        {"Whole", {"clip.mp4", "tone.wav", "clip.mp4"}, true,
         {"clip.mp4 -> Whole", "clip.mp4 -> Whole", "tone.wav -> Whole"}, {}},
        {"Broken", {"clip.mp4", "broken.mp4", "tone.wav"}, true, {}, {"broken.mp4"}},
        {"Refused", {"clip.mp4", "tone.wav"}, false, {}, {"clip.mp4"}},
    };
    for (const Case& stitch : cases) {
        SCOPED_TRACE(stitch.name);
        IntakeRequest request;
        for (const QString& name : stitch.files)
            request.urls.append(url(name));
        request.target = IntakeTarget::toNewGroup(QString::fromUtf8(stitch.name));
        QStringList seen;
        // Called with all files in one list, in the order of the request and with duplicates kept.
        // Throwing refuses the whole set.
        request.approveTogether = [&](const QList<std::shared_ptr<MediaFile>>& files) {
            for (const std::shared_ptr<MediaFile>& file : files)
                seen.append(file->url().fileName());
            if (!stitch.approves)
                throw HVError(QStringLiteral("not these."));
        };
        const IntakeReport report = take(std::move(request));
        EXPECT_EQ(placements(report), stitch.placed);
        // The approval is asked for only when every file could be read. So "Whole" and "Refused"
        // must have seen their full lists, while "Broken", which fails before that step, must have
        // seen nothing.
        if (stitch.failed.isEmpty() || stitch.approves == false)
            EXPECT_EQ(seen, stitch.files);
        else
            EXPECT_TRUE(seen.isEmpty());
        QStringList failed;
        for (const IntakeReport::Failure& failure : report.failures)
            failed.append(failure.url.fileName());
        EXPECT_EQ(failed, stitch.failed);
    }
}

// The groups of files sent to a preset by the command line and by another
// program, chosen before anything is queued.
TEST_F(IntakeTest, FilesSentToAPresetFindTheirGroups)
{
    Preset* preset = mp3();
    ASSERT_TRUE(preset);
    // A second preset makes it visible in the table below whether a chosen group kept its own
    // preset or was given MP3.
    Preset* other = PresetRegistry::shared().defaultPreset(MediaFile::FileType::video);
    ASSERT_TRUE(other);
    CustomGroupRegistry& registry = CustomGroupRegistry::shared();
    // The registry owns the groups; the test keeps plain pointers and hands the groups back for
    // removal at the end.
    CustomGroup* podcast = registry.addGroup(std::make_unique<CustomGroup>(QStringLiteral("Podcast"), *other));
    CustomGroup* recorder = registry.addGroup(std::make_unique<CustomGroup>(QStringLiteral("Recorder"), *other));
    auto queued = std::make_shared<ConversionGroup>(QStringLiteral("From Recorder → MP3"), QStringLiteral("intake.test.q"));
    queued->setPreset(other);
    // Feeding a file is what puts the group into the queue, where the search by source name has to
    // find it.
    IntakeRequest feeding;
    feeding.urls = {url("tone.wav")};
    feeding.target = IntakeTarget::toGroup(queued);
    ASSERT_EQ(take(std::move(feeding)).groups, (QList<std::shared_ptr<ConversionGroup>>{queued}));
    // Set once more after the feeding, so that the group surely carries the other preset when the
    // cases run. The case of the source's queued group expects exactly that one and not MP3.
    queued->setPreset(other);
    struct Case
    {
        const char* name;
        std::function<std::shared_ptr<ConversionGroup>()> choose;
        // Empty: a new group.
        std::function<std::shared_ptr<ConversionGroup>()> expected;
        QString groupName;
        Preset* groupPreset;
    };
    // The name of a batch beats the custom group: Podcast with "Tuesday" gives a new group. A
    // queued group with the source's name beats the custom group that the request names. Where
    // "Nobody" matches no custom group the result is a new group, even though one called Recorder
    // is registered.
    const QList<Case> cases{
        {"a preset alone names a group by kind",
         [&] { return Intake::presetGroup(*preset, nullptr, std::nullopt, MediaFile::FileType::audio); }, {},
         MediaFile::label(MediaFile::FileType::audio) + " – MP3", preset},
        {"a batch name names the group",
         [&] { return Intake::presetGroup(*preset, nullptr, QStringLiteral("Tuesday"), MediaFile::FileType::audio); },
         {}, "Tuesday", preset},
        {"a custom group lends its group and takes the preset",
         [&] { return Intake::presetGroup(*preset, podcast, std::nullopt, MediaFile::FileType::audio); },
         [&] { return podcast->group(); }, "Podcast", preset},
        {"a custom group with a batch name makes a group of its own",
         [&] { return Intake::presetGroup(*preset, podcast, QStringLiteral("Tuesday"), MediaFile::FileType::audio); },
         {}, "Tuesday", preset},
        {"a source's queued group is found again as it is",
         [&] { return Intake::sourceGroup(queued->name(), QStringLiteral("Podcast"), "Recorder", *preset); },
         [&] { return queued; }, "From Recorder → MP3", other},
        {"the custom group a request names",
         [&] { return Intake::sourceGroup("From App → MP3", QStringLiteral("Podcast"), "App", *preset); },
         [&] { return podcast->group(); }, "Podcast", preset},
        {"a custom group named like the source",
         [&] { return Intake::sourceGroup("From Recorder → Other", QStringLiteral("Nobody"), "Recorder", *preset); },
         {}, "From Recorder → Other", preset},
        {"else a new group", [&] { return Intake::sourceGroup("From App → MP3", std::nullopt, "App", *preset); }, {},
         "From App → MP3", preset},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // A custom group's group takes its preset again whenever it is
        // asked for while not queued: asked for first.
        const std::shared_ptr<ConversionGroup> expected = each.expected ? each.expected() : nullptr;
        // The group is chosen but nothing is added to it, so a new one must not be in the queue
        // yet, as the branch below checks.
        const std::shared_ptr<ConversionGroup> group = each.choose();
        ASSERT_TRUE(group);
        if (expected)
            EXPECT_EQ(group, expected);
        else
            EXPECT_FALSE(ConversionQueue::shared().containsGroup(*group));
        EXPECT_EQ(group->name(), each.groupName);
        // Podcast was made with the other preset and must come out with MP3, so choosing it
        // changes its group. The queued group is returned with its preset untouched.
        EXPECT_EQ(group->preset(), each.groupPreset);
    }
    // Both groups were added to the registry shared by the whole process and would otherwise be
    // seen by later tests.
    registry.removeGroup(*podcast);
    registry.removeGroup(*recorder);
}
