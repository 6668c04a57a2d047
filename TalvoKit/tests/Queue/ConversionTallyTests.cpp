/*
 * Drives real FFmpeg conversions through the shared queue and checks the counts it keeps against
 * counts taken afresh from the files. The recount helpers walk the groups and give the expected
 * queue statistics, group state and group tally. The test then works through a table of steps in
 * order, where a step relies on the files and conversions left by the steps before it. After a
 * step acts, the test polls until the change has happened and the recounts agree, comparing
 * tallies at each poll. Queue, response processor and settings are shared objects, so the test
 * begins with an emptied queue and tidies up at the end.
 */
#include "TalvoKit/Arguments/ArgumentBuilder.h"
#include "TalvoKit/Conversion/AllDoneResponseProcessor.h"
#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Conversion/ConversionTaskQueue.h"
#include "TalvoKit/Presets/VideoPreset.h"
#include "TalvoKit/Queue/BatchProcessor.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/Queue/ConversionTally.h"
#include "TalvoKit/Queue/TaskSupport.h"
#include "TalvoKit/tests/MediaFixtures.h"
#include "TalvoKit/tests/Queue/QueueTestSupport.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/tests/ScopedHook.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <QCoroTask>

#include <gtest/gtest.h>

#include <functional>

namespace {

using QueueTesting::waitUntil;
using Phase = ConversionTally::Phase;

// Encodes a test pattern to the destination: for a moment, for a minute in
// real time (to be paused and cancelled), or from a missing input (fails).
class PatternBuilder final : public ArgumentBuilder
{
public:
    PatternBuilder(QString input, QString output) : m_input(std::move(input)), m_output(std::move(output)) {}
    QCoro::Task<QStringList> buildArguments() override
    {
        // The default source gives 10 frames: one second at 10 frames per second. Without -re,
        // FFmpeg encodes them as fast as it can.
        QStringList source{"-f", "lavfi", "-i", "testsrc=duration=1:size=64x48:rate=10"};
        if (m_input.contains("slow"))
            source = QStringList{"-re", "-f", "lavfi", "-i", "testsrc=duration=60:size=64x48:rate=10"};
        else if (m_input.contains("bad"))
            source = QStringList{"-i", m_input + ".missing"};
        // The -y flag matters because nobody can answer FFmpeg's overwrite prompt here.
        co_return QStringList{"-y", "-v", "error"} + source
            + QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-an", m_output};
    }
    ArgumentsInitiable conversionType() const override { return ArgumentsInitiable::ffmpegTask(); }

private:
    QString m_input;
    QString m_output;
};

// What the queue and the groups counted before they kept running counts:
// every file read anew.
ConversionQueue::Statistics recountQueue()
{
    ConversionQueue::Statistics statistics;
    for (const auto& group : ConversionQueue::shared().groups()) {
        for (const auto& file : group->files()) {
            ++statistics.numberOfFiles;
            const std::shared_ptr<Conversion> conversion = file->conversion();
            if (!conversion) {
                ++statistics.numberOfIdleConversions;
            } else if (conversion->state() != Conversion::State::finished) {
                // Paused and waiting conversions are subsets of the running ones, not separate
                // classes: one paused conversion adds 1 to running and 1 to paused. A conversion
                // that calls itself running still counts as waiting while its task is queued.
                ++statistics.numberOfRunningConversions;
                if (conversion->state() == Conversion::State::paused)
                    ++statistics.numberOfPausedConversions;
                else if (conversion->state() == Conversion::State::waitingToStart
                         || (conversion->state() == Conversion::State::running
                             && conversion->task().state() == Spawnery::State::queued))
                    ++statistics.numberOfWaitingConversions;
            } else if (conversion->error() && !conversion->isCancelled()
                       && conversion->error()->error() != Spawnery::ExecutionError::userCancelled) {
                // Only a finished conversion with an error gets this far. Cancellation is ruled
                // out both by the conversion's own flag and by the error code, so a cancelled file
                // adds to none of the counts except the number of files.
                ++statistics.numberOfFailedConversions;
            }
        }
    }
    return statistics;
}

// Draws the line differently from the queue recount: a conversion waiting to start is not running
// here, while one whose task is merely queued is. Files without a conversion show up only in the
// total.
ConversionGroup::State recountState(const ConversionGroup& group)
{
    ConversionGroup::State state;
    for (const auto& file : group.files()) {
        const std::shared_ptr<Conversion> conversion = file->conversion();
        if (conversion && conversion->state() == Conversion::State::finished)
            ++state.numberOfCompletedFiles;
        else if (conversion && conversion->state() != Conversion::State::waitingToStart)
            ++state.numberOfRunningConversions;
    }
    state.numberOfFiles = group.files().size();
    return state;
}

ConversionTally::Counts recountTally(const ConversionGroup& group)
{
    ConversionTally::Counts counts;
    for (const auto& file : group.files()) {
        ++counts.files;
        // The phase's enum value is the index into the array, so each file adds to exactly one
        // slot.
        ++counts.byPhase[size_t(ConversionTally::phase(*file))];
    }
    return counts;
}

std::string describe(const ConversionTally::Counts& counts)
{
    std::string text = std::to_string(counts.files) + " files:";
    for (const qint64 count : counts.byPhase)
        text += " " + std::to_string(count);
    return text;
}

} // namespace

// Files come, start, pause, finish, fail, are cancelled, move to another
// group, lose their conversions and go: at every turn of the event loop the
// groups' tallies are what reading every file gives, and once each change
// has been taken in, so are the groups' states and the queue's statistics.
TEST(ConversionTally, CountsStayThoseOfAFullRecount)
{
    const QueueTesting::TwoAtATime<PatternBuilder> queue;
    // The queue recount covers all groups in the shared queue, and later checks expect absolute
    // numbers such as one failure, so files left from elsewhere would upset them.
    ASSERT_TRUE(queue.emptied());
    QTemporaryDir folder;
    QList<QUrl> urls;
    // Even the input named bad is a valid one-second clip, so all five pass the batch processor.
    // Its conversion fails later, because the builder appends .missing to the path.
    for (const char* name : {"ok1", "ok2", "slow", "bad", "ok3"}) {
        const QString path = folder.filePath(QString::fromLatin1(name) + ".mp4");
        ASSERT_EQ(MediaFixtures::runFFmpeg({"-y", "-v", "error", "-f", "lavfi", "-i", "testsrc=duration=1:size=64x48:rate=10",
                                            "-c:v", "libx264", "-pix_fmt", "yuv420p", path}),
                  0);
        urls.append(QUrl::fromLocalFile(path));
    }
    BatchProcessor processor;
    const BatchProcessor::MediaFiles files = QCoro::waitFor(processor.process(Batch(urls)));
    ASSERT_EQ(files.size(), 5);
    QHash<QString, std::shared_ptr<MediaFile>> named;
    for (const auto& file : files)
        named.insert(file->url().fileName().section('.', 0, 0), file);
    // Looks the conversion up afresh at each call, since steps create and clear conversions. The
    // result is null while the file has none, so steps test that before they read a state.
    const auto conversionOf = [&](const char* name) { return named.value(QString::fromLatin1(name))->conversion(); };

    auto first = std::make_shared<ConversionGroup>("First", "test.tally.first");
    auto second = std::make_shared<ConversionGroup>("Second", "test.tally.second");
    ConversionQueue::shared().addGroup(first);
    ConversionQueue::shared().addGroup(second);
    AllDoneResponseProcessor& allDone = AllDoneResponseProcessor::shared();

    // Plain pointers suffice because first and second own the groups until the test ends, even
    // after the queue has let them go.
    const std::vector<ConversionGroup*> groups{first.get(), second.get()};
    int disagreements = 0;
    // Returns true even on a mismatch, so a wait goes on and the mismatch is counted instead. Only
    // the first one is printed, which keeps a lasting disagreement from flooding the log.
    const auto tallied = [&] {
        for (ConversionGroup* group : groups) {
            if (ConversionQueue::shared().containsGroup(*group) && !(group->tally().counts() == recountTally(*group))) {
                if (++disagreements == 1)
                    ADD_FAILURE() << group->name().toStdString() << " tallies " << describe(group->tally().counts())
                                  << ", a recount " << describe(recountTally(*group));
            }
        }
        return true;
    };
    // Unlike the tallies, states and statistics may lag for a while, so a mismatch here only means
    // that the wait continues.
    const auto settled = [&] {
        for (ConversionGroup* group : groups) {
            if (ConversionQueue::shared().containsGroup(*group) && !(group->state() == recountState(*group)))
                return false;
        }
        return ConversionQueue::shared().statistics() == recountQueue();
    };

    // The order fixes the expected numbers. After the move, first holds five files; detaching ok1
    // leaves it without a conversion, so clearing the finished files removes the other four and
    // one remains.
    const struct
    {
        const char* change;
        std::function<void()> act;
        std::function<bool()> done;
    } steps[] = {
        {"add",
         [&] {
             first->addFiles({named["ok1"], named["ok2"], named["slow"], named["bad"]},
                             ConversionGroup::FileAddingMode::regular);
             second->addFiles({named["ok3"]}, ConversionGroup::FileAddingMode::regular);
         },
         [] { return true; }},
        {"start", [&] { QCoro::waitFor(first->start()); },
         [&] { return conversionOf("ok1") && conversionOf("slow") && conversionOf("bad"); }},
        {"pause",
         [&] {
             // Pausing has to wait for the task itself to run, as the conversion can report
             // running while its task is still queued. A failed assertion leaves only this lambda,
             // not the test.
             ASSERT_TRUE(waitUntil([&] {
                 // This wait comes before the main loop's own, so the tallies must be checked here
                 // too or these turns would go unseen.
                 tallied();
                 return conversionOf("slow")->task().state() == Spawnery::State::running;
             }));
             conversionOf("slow")->pause();
         },
         [&] { return conversionOf("slow")->state() == Conversion::State::paused; }},
        {"resume", [&] { conversionOf("slow")->resume(); },
         [&] { return conversionOf("slow")->state() == Conversion::State::running; }},
        {"finish and fail", [] {},
         [&] {
             // The slow file is left out: it encodes a minute of video in real time and must still
             // be going when the cancel step comes.
             return conversionOf("ok1")->state() == Conversion::State::finished
                    && conversionOf("ok2")->state() == Conversion::State::finished
                    && conversionOf("bad")->state() == Conversion::State::finished;
         }},
        {"cancel", [&] { conversionOf("slow")->cancel(); },
         [&] { return conversionOf("slow")->state() == Conversion::State::finished; }},
        {"move", [&] { ConversionQueue::shared().move({named["ok3"]}, IntakeTarget::toGroup(first)); },
         [&] { return first->contains(*named["ok3"]); }},
        {"start the moved file", [&] { QCoro::waitFor(first->start()); },
         [&] { return conversionOf("ok3") && conversionOf("ok3")->state() == Conversion::State::finished; }},
        {"detach", [&] { first->clearConversion(*named["ok1"]); }, [&] { return !conversionOf("ok1"); }},
        {"clear finished", [&] { first->clear(); }, [&] { return first->files().size() == 1; }},
        {"remove", [&] { first->removeAllFiles(); }, [&] { return first->files().isEmpty(); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        step.act();
        // The tally check stands first so that short-circuiting cannot skip it while the step is
        // still under way.
        EXPECT_TRUE(waitUntil([&] { return tallied() && step.done() && settled(); }, 120000))
            << "queue " << ConversionQueue::shared().statistics().numberOfFiles << " files, a recount "
            << recountQueue().numberOfFiles;
        // Answers requests by id until none is current, so that none is carried into the next
        // step.
        while (allDone.currentRequest())
            allDone.continueWith(allDone.currentRequest()->id());
        // At this point ok1 and ok2 have succeeded, bad has failed, slow is still running and ok3
        // sits unstarted in the second group.
        if (std::string(step.change) == "finish and fail") {
            EXPECT_TRUE(conversionOf("bad")->error().has_value());
            EXPECT_EQ(ConversionQueue::shared().statistics().numberOfFailedConversions, 1);
            EXPECT_EQ(first->tally().counts()[Phase::succeeded], 2);
        }
        // The slow file is now finished as well, yet the count stays at 1, for bad alone:
        // cancelling is not failing.
        if (std::string(step.change) == "cancel") {
            EXPECT_EQ(ConversionQueue::shared().statistics().numberOfFailedConversions, 1);
        }
    }
    // Catches mismatches from any poll, including those that had vanished by the time a step
    // settled.
    EXPECT_EQ(disagreements, 0);
    EXPECT_TRUE(waitUntil([] { return ConversionQueue::shared().groups().isEmpty(); }));
    while (allDone.currentRequest())
        allDone.continueWith(allDone.currentRequest()->id());
    // The setting is shared, so clearing it keeps a limit from carrying over into tests that run
    // later in the same process.
    TalvoKitSettings::kit().setMaxNumberOfConcurrentConversions(std::nullopt);
}
