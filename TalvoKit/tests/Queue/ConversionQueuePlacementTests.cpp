/*
 * Puts real media files into the shared conversion queue and checks, for each kind of target,
 * which group they land in and whether a conversion starts. One test places files that are already
 * read straight into the queue. The other sends requests through the intake, with URLs to walk or
 * with files already read. Both run a table of cases whose target is built by a function at the
 * moment the case needs it. The queue, registries, settings and question processors belong to the
 * whole process, so the fixture remembers the groups it is given back and clears them in TearDown.
 */
#include "TalvoKit/Conversion/AllDoneResponseProcessor.h"
#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Conversion/ProcessingErrorsResponseProcessor.h"
#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Presets/Preset.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/Queue/CustomGroup.h"
#include "TalvoKit/Queue/CustomGroupRegistry.h"
#include "TalvoKit/Queue/Intake.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"
#include "TalvoKit/tests/MediaFixtures.h"
#include "TalvoKit/tests/Queue/QueueTestSupport.h"
#include "TalvoKit/tests/TestPrinters.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <QCoroTask>

#include <gtest/gtest.h>

#include <functional>

namespace {

using QueueTesting::describe;
using QueueTesting::placements;
using QueueTesting::waitUntil;

// Looks the preset up by name on each call. The lookup can come back null, so SetUp asserts it
// once before the tests dereference the result.
Preset* mp3()
{
    return PresetRegistry::shared().presetNamed(QStringLiteral("MP3"));
}

// A sound, a clip and a picture in a folder of their own, read afresh for
// each placement; the groups fed are emptied afterwards, custom groups
// removed, the start setting and the queue's questions put back.
class ConversionQueuePlacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(mp3());
        // The copies get short names of their own because the tests compare placements by file
        // name, as in "tone.wav -> Podcast".
        QFile::copy(MediaFixtures::path(QStringLiteral("s71.wav")), path("tone.wav"));
        QFile::copy(MediaFixtures::path(QStringLiteral("h264.mp4")), path("clip.mp4"));
        QFile::copy(MediaFixtures::path(QStringLiteral("picture.png")), path("still.png"));
        // Read before a test can change it, so that TearDown has the former value to write back.
        m_startsOnItsOwn = TalvoKitSettings::kit().automaticallyStartConversionsFromExternalSources();
    }

    void TearDown() override
    {
        // m_fed shares ownership, so the groups are still there to be emptied whether or not the
        // queue holds them. This comes before the custom groups are removed, as some of the groups
        // were made by those.
        for (const std::shared_ptr<ConversionGroup>& group : std::as_const(m_fed))
            group->removeAllFiles();
        // The registry owns these objects, so the stored pointers must not be used after this
        // loop.
        for (CustomGroup* custom : std::as_const(m_customGroups))
            CustomGroupRegistry::shared().removeGroup(*custom);
        TalvoKitSettings::kit().setAutomaticallyStartConversionsFromExternalSources(m_startsOnItsOwn);
        // Posted events are delivered first, so that a question they raise is already pending when
        // the loops below look for one.
        QCoreApplication::processEvents();
        AllDoneResponseProcessor& allDone = AllDoneResponseProcessor::shared();
        // Answering the current request lets the next one move up, so the loop runs until none is
        // left. A request left over would be taken for its own by a later test of the same
        // process.
        while (allDone.currentRequest())
            allDone.continueWith(allDone.currentRequest()->id());
        ProcessingErrorsResponseProcessor& questions = ProcessingErrorsResponseProcessor::shared();
        while (questions.currentRequest())
            questions.continueWith(questions.currentRequest()->id());
    }

    QString path(const QString& name) const { return m_folder.filePath(name); }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }

    // Blocks on each file in turn until its recognition has ended, so the list keeps the order of
    // the names. Every call makes new MediaFile objects: reading "tone.wav" twice gives two files,
    // not one file placed twice.
    QList<std::shared_ptr<MediaFile>> read(const QStringList& names) const
    {
        QList<std::shared_ptr<MediaFile>> files;
        for (const QString& name : names)
            files.append(std::shared_ptr<MediaFile>(QCoro::waitFor(MediaFileFactory::mediaFile(url(name)))));
        return files;
    }

    // The registry takes ownership and the caller gets a plain pointer, which stays usable until
    // TearDown removes the group.
    CustomGroup* customGroup(const QString& name)
    {
        CustomGroup* made = CustomGroupRegistry::shared().addGroup(std::make_unique<CustomGroup>(name, *mp3()));
        m_customGroups.append(made);
        return made;
    }

    // The target is taken by reference and stays with the caller, so a second placement goes on
    // with whatever the first one left in it. The reported groups are noted here, so a test need
    // not clean up after a failed assertion.
    IntakeReport place(const QStringList& names, IntakeTarget& target,
                       ConversionGroup::FileAddingMode mode = ConversionGroup::FileAddingMode::regular)
    {
        IntakeReport report = ConversionQueue::shared().place(read(names), target, mode);
        m_fed.append(report.groups);
        return report;
    }

    QTemporaryDir m_folder;
    // TearDown also runs when an assertion in SetUp has failed, and it then writes this initial
    // value.
    bool m_startsOnItsOwn = true;
    // The same group can stand here several times, as two placements into one target append it
    // twice. TearDown then meets a group that is already empty.
    QList<std::shared_ptr<ConversionGroup>> m_fed;
    QList<CustomGroup*> m_customGroups;
};

} // namespace

// Where the files of two placements in a row land, for every target: the
// second finds the groups of the first again.
TEST_F(ConversionQueuePlacementTest, EachTargetResolvesIntoItsGroups)
{
    const QString video = ConversionGroup::group(MediaFile::FileType::video)->name();
    const QString audio = ConversionGroup::group(MediaFile::FileType::audio)->name();
    // Made outside the queue on purpose: the later check that the queue contains each reported
    // group shows that placing files also adds the group.
    auto mine = std::make_shared<ConversionGroup>(QStringLiteral("Mine"), QStringLiteral("placement.test.mine"));
    CustomGroup* podcast = customGroup(QStringLiteral("Podcast"));
    CustomGroup* radio = customGroup(QStringLiteral("Radio"));
    DropZonesRegistry::DropZone songs = DropZonesRegistry::DropZone::make(QStringLiteral("Songs"));
    songs.setPresets({mp3()});
    DropZonesRegistry::DropZone shows = DropZonesRegistry::DropZone::make(QStringLiteral("Shows"));
    // The type makes the custom groups the destination. The zone songs keeps the type that make
    // gives it and resolves through its preset.
    shows.type = DropZonesRegistry::DropZoneType::customGroups;
    shows.setCustomGroups({podcast, radio});
    // Stands outside the table because it counts over both placements of a case, and the set-up
    // and the check both refer to it.
    int setUps = 0;
    struct Case
    {
        const char* name;
        std::function<IntakeTarget()> target;
        QStringList first;
        QStringList second;
        // One entry for each pair of file and group, covering both placements. A file that goes
        // into two groups has two entries, such as "tone.wav -> Podcast" and "tone.wav -> Radio".
        QStringList placements;
        QStringList failures;
        // Of the one group of the placements, when there is one.
        std::function<void(const ConversionGroup&)> check;
    };
    const QList<Case> cases{
        {"the default groups sort by kind", [] { return IntakeTarget::defaultGroups(); }, {"clip.mp4"}, {"tone.wav"},
         {"clip.mp4 -> " + video, "tone.wav -> " + audio}, {}, {}},
        {"a given group takes every kind and is queued", [&] { return IntakeTarget::toGroup(mine); }, {"clip.mp4"},
         {"tone.wav"}, {"clip.mp4 -> Mine", "tone.wav -> Mine"}, {}, {}},
        {"a custom group's group, with its preset", [&] { return IntakeTarget::toCustomGroup(*podcast); },
         {"tone.wav"}, {"tone.wav"}, {"tone.wav -> Podcast", "tone.wav -> Podcast"}, {},
         [](const ConversionGroup& group) { EXPECT_EQ(group.preset(), mp3()); }},
        {"a new group is made once and set up once with its first files",
         [&] {
             return IntakeTarget::toNewGroup(QStringLiteral("Holiday"), QStringLiteral("placement.test.holiday"),
                                             [&](ConversionGroup& group) {
                                                 // The set-up sees the group with both first files in
                                                 // it but not yet in the queue, so whatever it
                                                 // changes is in place before the queue lists the
                                                 // group. A second run would raise setUps to 2 and
                                                 // would also find a different number of files.
                                                 ++setUps;
                                                 EXPECT_EQ(group.files().size(), 2);
                                                 EXPECT_FALSE(ConversionQueue::shared().containsGroup(group));
                                             });
         },
         {"tone.wav", "clip.mp4"}, {"tone.wav"}, {"tone.wav -> Holiday", "clip.mp4 -> Holiday", "tone.wav -> Holiday"},
         {}, [&](const ConversionGroup& group) {
             EXPECT_EQ(setUps, 1);
             EXPECT_EQ(group.id(), QStringLiteral("placement.test.holiday"));
         }},
        {"a DVD title set becomes a stitching group of its name",
         [] { return IntakeTarget::toDVDTitle(QStringLiteral("VTS_01")); }, {"clip.mp4"}, {"clip.mp4"},
         {"clip.mp4 -> VTS_01", "clip.mp4 -> VTS_01"}, {},
         [](const ConversionGroup& group) {
             // The name of the title set serves twice, as the name of the group and as the name of
             // the stitched file.
             EXPECT_TRUE(group.customizations().isStitching);
             EXPECT_EQ(group.customizations().stitchedFileName, QStringLiteral("VTS_01"));
         }},
        {"a zone's preset takes a copy of what it converts", [&] { return IntakeTarget::toDropZone(songs); },
         {"tone.wav", "still.png"}, {"tone.wav"}, {"tone.wav -> From Drop Zone - MP3", "tone.wav -> From Drop Zone - MP3"},
         {"“still.png” cannot be converted with the preset “MP3”."},
         [](const ConversionGroup& group) {
             // The identifier is built from the preset's own, so a later drop with the same preset
             // finds this group again instead of opening another.
             EXPECT_EQ(group.id(), Intake::dropZoneGroupIdentifierPrefix + mp3()->id());
             EXPECT_EQ(group.preset(), mp3());
             EXPECT_FALSE(group.isPresetUserSelectionAllowed());
         }},
        {"a zone of custom groups puts a copy into each", [&] { return IntakeTarget::toDropZone(shows); },
         {"tone.wav"}, {}, {"tone.wav -> Podcast", "tone.wav -> Radio"}, {}, {}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        IntakeTarget target = each.target();
        IntakeReport report = place(each.first, target);
        // The last case has no second files. Placing an empty list must add neither placements nor
        // failures to the report.
        report.append(place(each.second, target));
        // A zone's custom groups come in no set order.
        QStringList placed = placements(report);
        QStringList expected = each.placements;
        placed.sort();
        expected.sort();
        EXPECT_EQ(placed, expected);
        // A refused file does not stop the ones beside it: in the case of the zone songs,
        // "still.png" leaves one message here while "tone.wav" from the same placement is in its
        // group.
        QStringList failures;
        for (const IntakeReport::Failure& failure : std::as_const(report.failures))
            failures.append(describe(failure.error));
        EXPECT_EQ(failures, each.failures);
        for (const std::shared_ptr<ConversionGroup>& group : std::as_const(report.groups))
            EXPECT_TRUE(ConversionQueue::shared().containsGroup(*group)) << group->name().toStdString();
        if (each.check) {
            // Both placements fed the same group, so the merged report has to name it once, not
            // twice.
            ASSERT_EQ(report.groups.size(), 1);
            each.check(*report.groups.first());
        }
        // Podcast serves two cases, so its files must be gone before the later one runs.
        for (const std::shared_ptr<ConversionGroup>& group : std::as_const(report.groups))
            group->removeAllFiles();
    }
}

// Files from an outside source start their groups on every road into the
// queue and for every target; the user's own adding starts nothing.
TEST_F(ConversionQueuePlacementTest, TheStartFollowsTheAddingModeOnEveryRoad)
{
    // Set explicitly, so that the result does not depend on what the stored settings happen to
    // hold.
    TalvoKitSettings::kit().setAutomaticallyStartConversionsFromExternalSources(true);
    CustomGroup* podcast = customGroup(QStringLiteral("Podcast"));
    DropZonesRegistry::DropZone songs = DropZonesRegistry::DropZone::make(QStringLiteral("Songs"));
    songs.setPresets({mp3()});
    using Mode = ConversionGroup::FileAddingMode;
    struct Case
    {
        const char* name;
        std::function<IntakeTarget()> target;
        Mode mode;
    };
    const QList<Case> cases{
        {"the default groups", [] { return IntakeTarget::defaultGroups(); }, Mode::integration},
        {"a given group",
         [] { return IntakeTarget::toGroup(std::make_shared<ConversionGroup>(QStringLiteral("Given"), QStringLiteral("placement.test.given"))); },
         Mode::integration},
        {"a custom group", [&] { return IntakeTarget::toCustomGroup(*podcast); }, Mode::integration},
        {"a new group", [] { return IntakeTarget::toNewGroup(QStringLiteral("Outside")); }, Mode::integration},
        {"a drop zone", [&] { return IntakeTarget::toDropZone(songs); }, Mode::integration},
        {"the user's own new group", [] { return IntakeTarget::toNewGroup(QStringLiteral("Own")); }, Mode::regular},
        {"the user's own given group",
         [] { return IntakeTarget::toGroup(std::make_shared<ConversionGroup>(QStringLiteral("Own given"), QStringLiteral("placement.test.own"))); },
         Mode::regular},
    };
    // Seven cases on two roads, less the drop zone on the second one, make thirteen runs. Each run
    // builds its target anew, so a group from the walked pass is not handed in again.
    for (const bool walked : {true, false}) {
        for (const Case& each : cases) {
            SCOPED_TRACE(std::string(each.name) + (walked ? ", walked" : ", read already"));
            IntakeRequest request;
            request.target = each.target();
            // A zone reads the URLs dropped on it, nothing else.
            if (!walked && request.target.kind == IntakeTarget::Kind::dropZone)
                continue;
            if (walked)
                request.urls = {url("tone.wav")};
            else
                request.files = read({"tone.wav"});
            request.addingMode = each.mode;
            // The request is moved away here, so the code below asks the case for the mode and not
            // the request.
            const IntakeReport report = QCoro::waitFor(Intake::take(std::move(request)));
            m_fed.append(report.groups);
            ASSERT_EQ(report.addedFiles.size(), 1);
            // The file is taken from the report and not from the request, because a drop zone
            // places a copy and the copy is what gets converted.
            const std::shared_ptr<MediaFile> file = report.addedFiles.first();
            if (each.mode == Mode::integration) {
                // A file has no conversion until it is started, so the pointer is tested before
                // its state is read.
                EXPECT_TRUE(waitUntil([&] { return file->conversion() && file->conversion()->state() == Conversion::State::finished; }));
            } else {
                // An outside file started after it has finished: the own
                // file would have started before it.
                IntakeRequest canary;
                canary.files = read({"tone.wav"});
                // The canary gets a group of its own, so that its start cannot take the user's
                // file along.
                canary.target = IntakeTarget::toNewGroup(QStringLiteral("Canary"));
                canary.addingMode = Mode::integration;
                const IntakeReport started = QCoro::waitFor(Intake::take(std::move(canary)));
                m_fed.append(started.groups);
                ASSERT_EQ(started.addedFiles.size(), 1);
                const std::shared_ptr<MediaFile> other = started.addedFiles.first();
                ASSERT_TRUE(waitUntil([&] { return other->conversion() && other->conversion()->state() == Conversion::State::finished; }));
                EXPECT_EQ(file->conversion(), nullptr);
            }
            // An assertion that fails above leaves the test before this point. The groups are then
            // emptied by TearDown, which knows them from m_fed.
            for (const std::shared_ptr<ConversionGroup>& group : report.groups)
                group->removeAllFiles();
        }
    }
}
