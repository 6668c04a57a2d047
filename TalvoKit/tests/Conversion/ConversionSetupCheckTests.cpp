/*
 * Checks the questions a conversion asks before it starts, and that a refusal or a cancel keeps it
 * from starting. An Answerer on the shared processor replies while start() runs and records each
 * request, so the tests can compare the number and the text of the questions with the result of
 * start(). A job that did not start stays in waitingToStart with an idle task. The Answerer
 * therefore has to exist before start() is called. The final test uses a real MP4Preset and
 * follows agreed conversions to their end, while the others use a TestPreset with a hand-made
 * setup.
 */
#include "TalvoKit/Conversion/IncompatibleSetupConfirmationResponseProcessor.h"
#include "TalvoKit/Formats/Audio/AACFormat.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Presets/MP4Preset.h"
#include "TalvoKit/Presets/PresetConversionAdapter.h"
#include "TalvoKit/tests/ConversionTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace ConversionTestSupport;

namespace {

// An MP4-like container: only mov_text goes in unchanged, text formats are
// converted to it.
ConversionPreset::VideoSetup mp4Setup(bool copiesVideo)
{
    // The support check and the default format work together: a track that is not mov_text can
    // still go in if it can be converted to the default. SubRip text passes that way, while DVD
    // bitmap subtitles do not and lead to a question.
    ConversionPreset::VideoSetup setup;
    setup.copySubtitles = true;
    setup.copiesVideoStream = copiesVideo;
    setup.containerName = QStringLiteral("mp4");
    setup.containerSupportsSubtitleTrack = [](const SubtitleTrack& track) {
        return track.format() == SubtitleTrack::Format::movText();
    };
    setup.containerDefaultSubtitleFormat = SubtitleTrack::Format::movText();
    return setup;
}

using Answers = Answerer<IncompatibleSetupConfirmationResponseProcessor, IncompatibleSetupConfirmationRequest, bool>;

TEST(ConversionSetupCheckTests, BitmapSubtitlesAndCopyWithCropAskThroughTheRequestQueue)
{
    QTemporaryDir folder;
    StateNotices notices;
    auto bitmap = recognise(MediaFixtures::path(QStringLiteral("dvdsub.mkv")));
    auto textual = recognise(MediaFixtures::path(QStringLiteral("subrip.mkv")));
    ASSERT_TRUE(bitmap && textual);
    ASSERT_TRUE(std::dynamic_pointer_cast<VideoFile>(bitmap));

    struct Case
    {
        std::shared_ptr<MediaFile> file;
        bool copiesVideo;
        bool crop;
        // Replies are used in the order of the questions. A question beyond the end of the list is
        // answered with true, and the separate count of questions then reveals it.
        QList<bool> answers;
        int questions;
        bool started;
    };
    // In the fourth case the subtitle question gets true and the crop question gets false, so the
    // job is refused although the first reply agreed. It shows that each question must be
    // accepted, and that subtitles are asked about before the crop.
    const Case cases[] = {
        {bitmap, false, false, {false}, 1, false},       // declined: not started
        {bitmap, false, false, {true}, 1, true},         // accepted: started
        {textual, false, false, {}, 0, true},            // converted to mov_text: no question
        {bitmap, true, true, {true, false}, 2, false},   // the crop question decides
        {textual, false, true, {}, 0, true},             // a crop without copying asks nothing
    };
    int index = 0;
    for (const Case& entry : cases) {
        SCOPED_TRACE(index);
        auto video = std::dynamic_pointer_cast<VideoFile>(entry.file);
        // The same two file objects serve several cases, so the crop is set or cleared for each
        // one and cannot carry over from the case before.
        video->setCrop(entry.crop ? std::optional<Crop>(Crop{0, 0, 160, 120}) : std::nullopt);
        int asked = 0;
        Answers answers(IncompatibleSetupConfirmationResponseProcessor::shared(),
                        [&](const IncompatibleSetupConfirmationRequest&) {
                            return entry.answers.value(asked++, true);
                        });
        auto preset = std::make_shared<TestPreset>();
        preset->setup = mp4Setup(entry.copiesVideo);
        auto job = makeConversion(preset, {entry.file}, folder.filePath(QStringLiteral("out-%1.mp4").arg(index)));
        ASSERT_TRUE(job);
        const bool started = start(*job);
        EXPECT_EQ(started, entry.started);
        // This has to stop the test on a mismatch, because the code below reads payloads by
        // position.
        ASSERT_EQ(answers.payloads.size(), entry.questions);
        if (entry.questions > 0) {
            const IncompatibleSetupConfirmationRequest& first = answers.payloads.constFirst();
            EXPECT_EQ(first.url, entry.file->url());
            EXPECT_EQ(first.message, QStringLiteral("Some of the subtitle tracks in file '%1' will be skipped. Do you "
                                                    "wish to continue?")
                                         .arg(entry.file->url().fileName()));
            // The subtitle question carries an identifier for suppressing it, while the crop
            // question further down has none.
            EXPECT_EQ(first.suppressionIdentifier, QStringLiteral("incompatible-subtitles"));
        }
        if (entry.questions > 1) {
            const IncompatibleSetupConfirmationRequest& crop = answers.payloads.at(1);
            EXPECT_TRUE(crop.message.startsWith(QStringLiteral("The selected preset has video quality set to copy")));
            EXPECT_FALSE(crop.suppressionIdentifier);
        }
        if (!entry.started) {
            EXPECT_EQ(job->state(), Conversion::State::waitingToStart);
            // Runs the event loop for a moment, so that a start that was merely delayed would show
            // up in the task's state.
            QTest::qWait(100);
            EXPECT_EQ(job->task().state(), Spawnery::State::idle);
        } else {
            EXPECT_EQ(job->state(), Conversion::State::running);
            // Only the start is under test, so the result is ignored. The wait lets the program
            // end before the job goes out of scope and the next case uses the same file.
            waitUntilFinished(*job);
        }
        video->setCrop(std::nullopt);
        ++index;
    }
}

// Files joined into one keep their whole picture: a crop on them is asked
// about before it is left out, and a single file's crop asks nothing.
TEST(ConversionSetupCheckTests, ACropOnJoinedFilesAsksBeforeItIsLeftOut)
{
    QTemporaryDir folder;
    StateNotices notices;
    struct Case
    {
        int files;
        bool answer;
        int questions;
        bool started;
    };
    // Two cropped files lead to a single question, and its answer decides. For the single file the
    // answer would be no, so the job can start only if nothing is asked.
    const Case cases[] = {
        {2, false, 1, false},
        {2, true, 1, true},
        {1, false, 0, true},
    };
    int index = 0;
    for (const Case& entry : cases) {
        SCOPED_TRACE(index);
        QList<std::shared_ptr<MediaFile>> files;
        for (int count = 0; count < entry.files; ++count) {
            // Each pass recognises the fixture anew and sets the crop on the result, so every
            // entry in the list has one.
            auto video = std::dynamic_pointer_cast<VideoFile>(recognise(MediaFixtures::path(QStringLiteral("subrip.mkv"))));
            ASSERT_TRUE(video);
            video->setCrop(Crop{0, 0, 160, 120});
            files.append(video);
        }
        Answers answers(IncompatibleSetupConfirmationResponseProcessor::shared(),
                        [&](const IncompatibleSetupConfirmationRequest&) { return entry.answer; });
        auto preset = std::make_shared<TestPreset>();
        // Video is not copied here, which rules out the question about copying with a crop and
        // leaves the one about joined files.
        preset->setup = mp4Setup(false);
        GroupCustomizations customizations;
        // The flag is set for the single file too. That case shows that the flag alone does not
        // raise the question: it takes more than one file.
        customizations.isStitching = true;
        auto job = makeConversion(preset, files, folder.filePath(QStringLiteral("joined-%1.mp4").arg(index)),
                                  customizations);
        ASSERT_TRUE(job);
        EXPECT_EQ(start(*job), entry.started);
        ASSERT_EQ(answers.payloads.size(), entry.questions);
        if (entry.questions > 0) {
            EXPECT_EQ(answers.payloads.constFirst().message,
                      QStringLiteral("The files joined with 'subrip.mkv' are not cropped: a crop applies to a file "
                                     "converted on its own."));
        }
        if (entry.started)
            waitUntilFinished(*job);
        ++index;
    }
}

TEST(ConversionSetupCheckTests, AudioPresetsAndStitchingSkipTheSubtitleQuestion)
{
    QTemporaryDir folder;
    StateNotices notices;
    auto bitmap = recognise(MediaFixtures::path(QStringLiteral("dvdsub.mkv")));
    ASSERT_TRUE(bitmap);
    // Every question would be refused, so a question that should not be asked would also make
    // start() return false.
    Answers answers(IncompatibleSetupConfirmationResponseProcessor::shared(),
                    [](const IncompatibleSetupConfirmationRequest&) { return false; });

    // The bitmap subtitles are the same in both halves. Here the preset has no video setup to
    // check them against.
    auto audioPreset = std::make_shared<TestPreset>(); // no video setup
    auto audioJob = makeConversion(audioPreset, {bitmap}, folder.filePath(QStringLiteral("audio.mp4")));
    ASSERT_TRUE(audioJob);
    EXPECT_TRUE(start(*audioJob));
    waitUntilFinished(*audioJob);

    auto stitching = std::make_shared<TestPreset>();
    // This setup asks about the same file when isStitching is unset, so the flag is what makes the
    // difference.
    stitching->setup = mp4Setup(false);
    GroupCustomizations customizations;
    customizations.isStitching = true;
    auto stitchJob = makeConversion(stitching, {bitmap}, folder.filePath(QStringLiteral("stitched.mp4")), customizations);
    ASSERT_TRUE(stitchJob);
    EXPECT_TRUE(start(*stitchJob));
    waitUntilFinished(*stitchJob);
    EXPECT_TRUE(answers.payloads.isEmpty());
}

// A conversion cancelled while its question waits never starts, whatever
// the answer: nothing may convert a file the user has given up.
TEST(ConversionSetupCheckTests, ACancelWhileTheQuestionWaitsKeepsTheConversionFromStarting)
{
    QTemporaryDir folder;
    StateNotices notices;
    auto bitmap = recognise(MediaFixtures::path(QStringLiteral("dvdsub.mkv")));
    ASSERT_TRUE(bitmap);
    // Declared ahead of the Answerer because the callback holds a reference to it. The pointer is
    // filled in before start(), and the callback runs only once start() asks.
    std::shared_ptr<Conversion> job;
    Answers answers(IncompatibleSetupConfirmationResponseProcessor::shared(),
                    [&](const IncompatibleSetupConfirmationRequest&) {
                        // The cancel comes from inside the question and is followed by a yes. With
                        // the question itself agreed to, only the cancel can account for the
                        // refused start.
                        job->cancel();
                        return true;
                    });
    auto preset = std::make_shared<TestPreset>();
    preset->setup = mp4Setup(false);
    job = makeConversion(preset, {bitmap}, folder.filePath(QStringLiteral("given-up.mp4")));
    ASSERT_TRUE(job);
    EXPECT_FALSE(start(*job));
    EXPECT_EQ(answers.payloads.size(), 1);
    // A cancel before the start leaves the state as it was, and the task has never run, so no
    // output file may exist either.
    EXPECT_EQ(job->state(), Conversion::State::waitingToStart);
    EXPECT_EQ(job->task().state(), Spawnery::State::idle);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("given-up.mp4"))));
}

} // namespace

// A subtitle file beside the clip that cannot go into the output, whole or
// in part, is asked about with its name and the cause: declined, nothing
// starts; agreed, the clip converts without it (or without its cues).
TEST(ConversionSetupCheckTests, ASideSubtitleFileOrCueLeftOutIsAskedAbout)
{
    QTemporaryDir folder;
    StateNotices notices;
    const QString clipPath = folder.filePath(QStringLiteral("clip.mp4"));
    makeClip(clipPath, 1);
    const QString srt = folder.filePath(QStringLiteral("clip.srt"));
    const struct
    {
        const char* name;
        // The NUL case passes its length of 36 bytes. Built from the bare literal, the array would
        // end at the NUL, right after the "A", and the file would hold nothing to ask about.
        QByteArray subtitles;
        QString message;
        QString additionalInformation;
        // True when the whole file is dropped, false when only the faulty cue is. In the second
        // case the cue from 0.9 to 0.6 seconds goes and the one from 0.1 to 0.5 seconds stays.
        bool fileLeftOut;
    } cases[] = {
        {"NUL bytes", QByteArray("1\n00:00:00,100 --> 00:00:00,500\nA\0B\n", 36),
         QStringLiteral("The subtitle file 'clip.srt' added to 'clip.mp4' holds NUL bytes, so it is no text. Do you want "
                        "Talvo to leave it out and go on?"),
         QStringLiteral("The other subtitles are kept."), true},
        {"a cue that ends before it starts",
         "1\n00:00:00,100 --> 00:00:00,500\nKept\n\n2\n00:00:00,900 --> 00:00:00,600\nBackwards\n",
         QStringLiteral("The subtitle file 'clip.srt' added to 'clip.mp4' holds a cue that ends before it starts "
                        "(00:00:00,900 --> 00:00:00,600). Do you want Talvo to leave it out and go on?"),
         QStringLiteral("Its other cues are kept."), false},
    };
    int index = 0;
    for (const auto& testCase : cases) {
        for (const bool agree : {false, true}) {
            SCOPED_TRACE(std::string(testCase.name) + (agree ? ", agreed" : ", declined"));
            // Opening for writing truncates the file, so each round starts with exactly the bytes
            // of its case. Closing flushes them before the clip is recognised and the file is
            // read.
            QFile file(srt);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(testCase.subtitles);
            file.close();
            // A new file object for each round, because an agreed round can empty the subtitle
            // list of the one it used.
            auto clip = recognise(clipPath);
            auto video = std::dynamic_pointer_cast<VideoFile>(clip);
            ASSERT_TRUE(video);
            // Replaces the whole list, so the side file is the clip's one subtitle source however
            // the clip was recognised.
            video->setSubtitles({VideoFile::SubtitleSource::file(
                std::make_shared<SubtitleSideFile>(QUrl::fromLocalFile(srt), QStringLiteral("UTF-8")))});
            Answers answers(IncompatibleSetupConfirmationResponseProcessor::shared(),
                            [agree](const IncompatibleSetupConfirmationRequest&) { return agree; });
            MP4Preset preset(QStringLiteral("com.halvard.mp4_test"), QStringLiteral("MP4"));
            // Has to come before the adapter is made from the preset. The cast gives null when the
            // audio format is not AAC, and the preset then stays as it is.
            if (auto* aac = dynamic_cast<AACFormat*>(&preset.audioFormat()))
                aac->setPreferredEncoder(AACFormat::Encoder::ffmpeg);
            // The index grows with every round, not with every case, so the four rounds write
            // out-0.mp4 to out-3.mp4 and a refused round cannot find the output of an earlier one.
            const QString output = folder.filePath(QStringLiteral("out-%1.mp4").arg(index++));
            auto job = makeConversion(PresetConversionAdapter::make(preset), {clip}, output, {}, true);
            ASSERT_TRUE(job);
            clip->setConversion(job);
            EXPECT_EQ(start(*job), agree);
            ASSERT_EQ(answers.payloads.size(), 1);
            const IncompatibleSetupConfirmationRequest& request = answers.payloads.constFirst();
            EXPECT_EQ(request.message, testCase.message);
            EXPECT_EQ(request.additionalInformation, testCase.additionalInformation);
            EXPECT_EQ(request.sideFilesLeftOut,
                      testCase.fileLeftOut ? QList<QUrl>{QUrl::fromLocalFile(srt)} : QList<QUrl>{});
            // A request reports either the file or the cue, not both: a dropped file lists no
            // cues, and a dropped cue lists no file.
            EXPECT_EQ(request.cuesLeftOut.size(), testCase.fileLeftOut ? 0 : 1);
            if (agree) {
                ASSERT_TRUE(waitUntilFinished(*job, 120000));
                EXPECT_FALSE(job->error()) << job->error()->description().toStdString();
                // The list is empty only when the file itself was dropped. After a dropped cue the
                // side file stays attached to the video.
                EXPECT_EQ(video->subtitles().isEmpty(), testCase.fileLeftOut);
            } else {
                // QFileInfo gives size 0 for a missing file, so this holds both when there is no
                // output and when it is empty.
                EXPECT_FALSE(QFileInfo(output).size() > 0);
                EXPECT_FALSE(video->subtitles().isEmpty());
            }
            clip->setConversion(nullptr);
        }
    }
}
