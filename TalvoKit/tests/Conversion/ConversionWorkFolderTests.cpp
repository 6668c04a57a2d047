// Whatever ends a conversion without its output (its task failing, a
// finishing step failing, a cancel, the process running out of descriptors)
// takes its work folder out of the destination folder with it, and a
// conversion that ran out of descriptors says so.

#include "TalvoKit/Conversion/OutputWorkFolder.h"
#include "TalvoKit/tests/ConversionTestSupport.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Logging/HVError.h"
#include "HVCore/tests/ScopedDescriptorShortage.h"
#include "HVCore/tests/ScopedHook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

using namespace ConversionTestSupport;

namespace {

// Gives each test a temporary folder of its own for clips, outputs and work folders, so what
// workFolders() lists there can only come from that test.
class ConversionWorkFolderTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        TalvoKitSettings settings = TalvoKitSettings::kit();
        settings.setPreservesModificationDate(false);
        settings.setPreservesCreationDate(false);
        settings.setIncludePresetNameInFileName(false);
    }
    void TearDown() override
    {
        // Undoes the link conversion() made, while m_files still holds the files.
        for (const auto& file : m_files)
            file->setConversion(nullptr);
    }

    // Destinations go through this too, so a work folder beside its output lands where
    // workFolders() looks.
    QString path(const QString& name) const { return m_folder.filePath(name); }

    std::shared_ptr<MediaFile> clip(const QString& name, int seconds = 1)
    {
        // Gives null when the clip made is not recognised, which the tests assert on before they
        // use it.
        makeClip(path(name), seconds);
        std::shared_ptr<MediaFile> file = recognise(path(name));
        if (file)
            m_files.append(file);
        return file;
    }

    std::shared_ptr<Conversion> conversion(std::shared_ptr<TestPreset> preset, std::shared_ptr<MediaFile> file,
                                           const QString& destination)
    {
        // The list takes a copy of `file`, so the pointer can still be used below; only the preset
        // is moved from.
        auto made = makeConversion(std::move(preset), {file}, path(destination));
        if (made)
            file->setConversion(made);
        return made;
    }

    QStringList workFolders() const
    {
        // Hidden is asked for because QDir otherwise passes over names that begin with a dot, and
        // an empty list would then prove nothing. AllEntries lets a plain file with the prefix
        // count as a leftover as well.
        return QDir(m_folder.path()).entryList({OutputWorkFolder::namePrefix() + u'*'}, QDir::AllEntries | QDir::Hidden);
    }

    QTemporaryDir m_folder;
    QList<std::shared_ptr<MediaFile>> m_files;
    ScopedHook<ConversionTaskQueue::Chooser> m_chooser{&ConversionTaskQueue::setChooser, {}};
};

QString saidOf(const Conversion& conversion)
{
    // The message meant for the user comes before the error's own summary; the text is empty when
    // the conversion has neither.
    if (conversion.userPresentableError())
        return conversion.userPresentableError()->message;
    return conversion.error() ? conversion.error()->summary() : QString();
}

} // namespace

TEST_F(ConversionWorkFolderTests, EveryEndWithoutTheOutputTakesTheWorkFolderAlong)
{
    enum class End { taskFails, finishingFails, cancelWhileRunning };
    const struct {
        const char* what;
        End end;
    } cases[] = {
        {"the task fails", End::taskFails},
        {"a finishing step fails", End::finishingFails},
        {"a cancel while the task runs", End::cancelWhileRunning},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // A fresh name for every case keeps a source or an output of one case from standing in the
        // way of the next.
        const QString name = QStringLiteral("in-%1.mp4").arg(QUuid::createUuid().toString(QUuid::Id128));
        // The cancel needs a task that is still running when it comes, hence the longer clip and
        // `realTime` for that case alone.
        auto source = clip(name, testCase.end == End::cancelWhileRunning ? 6 : 1);
        ASSERT_TRUE(source);
        auto preset = std::make_shared<TestPreset>();
        const QString destination = QStringLiteral("out-") + name;
        // FFmpeg refuses a filter it does not know, so the task itself ends in an error.
        if (testCase.end == End::taskFails)
            preset->extraOutputArguments = {QStringLiteral("-vf"), QStringLiteral("nosuchfilter")};
        if (testCase.end == End::cancelWhileRunning)
            preset->realTime = true;
        auto job = conversion(preset, source, destination);
        ASSERT_TRUE(job);
        if (testCase.end == End::finishingFails) {
            // Throws only in the updatingMetadata state, so calls made in other states pass and
            // the failure falls in the finishing. The lambda takes a plain pointer, as a shared
            // one would have the preset keep its own conversion alive.
            preset->askedForFolderEntries = [watched = job.get()] {
                if (watched->state() == Conversion::State::updatingMetadata)
                    throw HVError(QStringLiteral("The check broke."));
            };
        }
        ASSERT_TRUE(start(*job));
        if (testCase.end == End::cancelWhileRunning) {
            // Progress above 0.05 shows the task at work, so the one folder counted next proves
            // that the empty list after the cancel means a removal.
            ASSERT_TRUE(QTest::qWaitFor([&] { return job->progress().value > 0.05; }, 20000));
            EXPECT_EQ(workFolders().size(), 1) << "the task writes in no work folder";
            job->cancel();
        }
        ASSERT_TRUE(waitUntilFinished(*job));
        ASSERT_TRUE(job->error().has_value());
        EXPECT_FALSE(QFileInfo::exists(path(destination)));
        EXPECT_EQ(workFolders(), QStringList());
        // The lambda points at this round's job and must not outlast it.
        preset->askedForFolderEntries = nullptr;
    }
}

// With a few descriptors left, a conversion fails wherever it runs out
// first: its output name, its work folder, its link, its program's pipes,
// its finishing. Each says too many files are open, none leaves a work
// folder, and once descriptors are free a conversion runs as before.
TEST_F(ConversionWorkFolderTests, ARunOutOfDescriptorsFailsInWordsAndLeavesNoWorkFolder)
{
    auto first = clip(QStringLiteral("first.mp4"));
    ASSERT_TRUE(first);
    auto control = conversion(std::make_shared<TestPreset>(), first, QStringLiteral("first-out.mp4"));
    // With descriptors in plenty the same kind of conversion succeeds, so a failure in the loop
    // comes from the shortage.
    ASSERT_TRUE(control && start(*control) && waitUntilFinished(*control));
    ASSERT_FALSE(control->error().has_value()) << saidOf(*control).toStdString();

    int failed = 0;
    int failedToStart = 0;
    // Thirteen conversions, with 0, 2, 4 and so on up to 24 descriptors left, so that they run out
    // at different steps.
    for (int left = 0; left <= 24; left += 2) {
        SCOPED_TRACE(left);
        const QString name = QStringLiteral("short-%1.mp4").arg(left);
        auto source = clip(name);
        ASSERT_TRUE(source);
        auto job = conversion(std::make_shared<TestPreset>(), source, QStringLiteral("out-") + name);
        ASSERT_TRUE(job);
        // Begun only once the clip and the conversion are made, so neither of those can be what
        // fails.
        ScopedDescriptorShortage shortage(left);
        const bool started = start(*job);
        // A conversion that did not start has nothing to wait for and counts as finished.
        const bool finished = !started || waitUntilFinished(*job);
        // Ended before the checks, since listing the folder takes a descriptor too.
        shortage.end();
        ASSERT_TRUE(finished) << "the conversion never ended";
        // One that had enough descriptors may succeed; the folder check below holds for it as
        // well.
        if (job->error()) {
            ++failed;
            const QString said = saidOf(*job);
            EXPECT_TRUE(said.contains(QStringLiteral("Too many open files"))) << said.toStdString();
            if (said.contains(QStringLiteral("could not be started")))
                ++failedToStart;
            EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("out-") + name)));
        }
        EXPECT_EQ(workFolders(), QStringList());
    }
    // Without these two counts the loop would pass even if no conversion had ever run short, or
    // none as late as its program's start.
    EXPECT_GT(failed, 0);
    EXPECT_GT(failedToStart, 0) << "no conversion ran out with its work folder made";

    auto after = clip(QStringLiteral("after.mp4"));
    ASSERT_TRUE(after);
    auto again = conversion(std::make_shared<TestPreset>(), after, QStringLiteral("after-out.mp4"));
    ASSERT_TRUE(again && start(*again) && waitUntilFinished(*again));
    EXPECT_FALSE(again->error().has_value()) << saidOf(*again).toStdString();
    EXPECT_GT(QFileInfo(path(QStringLiteral("after-out.mp4"))).size(), 0);
}
