#include "Talvo_4/tests/TalvoTestSupport.h"

#include "Talvo_4/CommandLine/UnattendedAnswers.h"

#include "TalvoKit/Conversion/AllDoneResponseProcessor.h"
#include "TalvoKit/Conversion/AudioTracksDisabledWarningProcesser.h"
#include "TalvoKit/Conversion/ConversionStateObserver.h"
#include "TalvoKit/Conversion/CorruptedTrackWarningProcessor.h"
#include "TalvoKit/Conversion/IncompatibleSetupConfirmationResponseProcessor.h"
#include "TalvoKit/Conversion/ProcessingErrorsResponseProcessor.h"
#include "TalvoKit/Recognition/SubtitlesEncodingResponseProcessor.h"

#include "HVCore/tests/AwaitTask.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Asks the question and gives the answer it got.
template<typename Processor, typename Payload>
QCoro::Task<typename Processor::Answer> ask(Processor& processor, Payload payload)
{
    auto asking = processor.requestUserInput(std::move(payload));
    co_return co_await asking;
}

// Posts the notice; true once it was acknowledged.
template<typename Processor, typename Payload>
QCoro::Task<bool> notify(Processor& processor, Payload payload)
{
    auto asking = processor.requestUserInput(std::move(payload));
    co_await asking;
    co_return true;
}

struct Heard final
{
    QStringList lines;
    QList<std::pair<QUrl, QString>> failures;
};

// Every kind of question the kit puts gets an answer without a window: the
// proposed encoding, "continue" where the kit allows answering without
// asking, "no" (and the file fails with the question) where going on would
// lose what the user asked for, an acknowledgement for notices.
TEST(UnattendedAnswers, EveryQuestionOfTheKitGetsAnAnswer)
{
    UnattendedAnswers answers;
    Heard heard;
    QObject::connect(&answers, &UnattendedAnswers::said, [&](const QString& line) { heard.lines.append(line); });
    QObject::connect(&answers, &UnattendedAnswers::fileFailed,
                     [&](const QUrl& url, const QString& reason) { heard.failures.append({url, reason}); });
    const QUrl subtitles = QUrl::fromLocalFile(QStringLiteral("/films/x.srt"));
    const QUrl film = QUrl::fromLocalFile(QStringLiteral("/films/x.mkv"));

    // Encodings: the preselected one; none when nothing reads the file.
    EncodingManager::SelectionRequest encoding{
        subtitles,
        QByteArray("caf\xe9"),
        {{StringEncoding::windowsCP1252(), QStringLiteral("Western (Windows 1252)")},
         {StringEncoding::isoLatin1(), QStringLiteral("Western (ISO Latin 1)")}},
        StringEncoding::isoLatin1()};
    auto chosen = awaitTask(ask(SubtitlesEncodingResponseProcessor::shared(), encoding), 5000);
    ASSERT_TRUE(chosen.finished);
    EXPECT_EQ(*chosen.value, std::optional<StringEncoding>(StringEncoding::isoLatin1()));
    EXPECT_EQ(heard.lines.value(0), QStringLiteral("x.srt: read as Western (ISO Latin 1), the encoding proposed for it."));
    encoding.availableEncodings.clear();
    auto unreadable = awaitTask(ask(SubtitlesEncodingResponseProcessor::shared(), encoding), 5000);
    ASSERT_TRUE(unreadable.finished);
    EXPECT_EQ(*unreadable.value, std::nullopt);
    EXPECT_TRUE(heard.lines.value(1).contains(QStringLiteral("left out")));

    // A setup the output cannot honour.
    const IncompatibleSetupConfirmationRequest skipped{film, QStringLiteral("Tracks will be skipped."),
                                                       QStringLiteral("They are bitmaps."),
                                                       QStringLiteral("incompatible-subtitles"), {}};
    auto goesOn = awaitTask(ask(IncompatibleSetupConfirmationResponseProcessor::shared(), skipped), 5000);
    ASSERT_TRUE(goesOn.finished);
    EXPECT_TRUE(*goesOn.value);
    EXPECT_EQ(heard.lines.value(2), QStringLiteral("Tracks will be skipped. They are bitmaps. Answered: continue."));
    EXPECT_TRUE(heard.failures.isEmpty());
    const IncompatibleSetupConfirmationRequest ignored{film, QStringLiteral("Copy and crop do not go together."),
                                                       QStringLiteral("The crop would be ignored."), std::nullopt, {}};
    auto refused = awaitTask(ask(IncompatibleSetupConfirmationResponseProcessor::shared(), ignored), 5000);
    ASSERT_TRUE(refused.finished);
    EXPECT_FALSE(*refused.value);
    ASSERT_EQ(heard.failures.size(), 1);
    EXPECT_EQ(heard.failures[0].first, film);
    EXPECT_EQ(heard.failures[0].second, QStringLiteral("Copy and crop do not go together. The crop would be ignored."));

    // A corrupted track is kept: the question is declined.
    auto kept = awaitTask(ask(CorruptedTrackWarningProcessor::shared(),
                              CorruptedTrackWarningPayload(nullptr, CorruptedTrackType::audio(), QStringLiteral("English"))),
                          5000);
    ASSERT_TRUE(kept.finished);
    EXPECT_FALSE(*kept.value);
    EXPECT_TRUE(heard.lines.value(3).contains(QStringLiteral("The corrupted track: Audio - English")));

    // Notices are acknowledged; the two that concern the user are said.
    const qsizetype linesBefore = heard.lines.size();
    EXPECT_TRUE(awaitTask(notify(AudioTracksDisabledWarningProcesser::shared(),
                              AudioTracksDisabledWarningPayload(nullptr, nullptr)),
                          5000)
                    .finished);
    EXPECT_TRUE(awaitTask(notify(ProcessingErrorsResponseProcessor::shared(),
                              ProcessingErrorDisplayRequest{{MediaFile::ProcessingError(
                                  MediaFile::ProcessingErrorType::fileNotFound, film)}}),
                          5000)
                    .finished);
    EXPECT_TRUE(awaitTask(notify(AllDoneResponseProcessor::shared(), AllDoneNotification()), 5000).finished);
    EXPECT_TRUE(awaitTask(notify(ConversionStateObserver::shared(),
                              ConversionStateNotice(nullptr, Conversion::State::finished)),
                          5000)
                    .finished);
    ASSERT_EQ(heard.lines.size(), linesBefore + 2);
    EXPECT_TRUE(heard.lines[linesBefore].contains(QStringLiteral("disabled some audio tracks")));
    EXPECT_EQ(heard.lines[linesBefore + 1], QStringLiteral("'x.mkv' does not exist."));
}

// A subtitle file beside the video that cannot be read, or cues of it that
// cannot go into the output: the question whether to leave them out is
// answered yes, the notice names each side file and why, and the video
// itself does not fail.
TEST(UnattendedAnswers, SideFilesThatCannotBeReadAreLeftOut)
{
    const QUrl film = QUrl::fromLocalFile(QStringLiteral("/films/x.mp4"));
    const QUrl first = QUrl::fromLocalFile(QStringLiteral("/films/x.srt"));
    const QUrl second = QUrl::fromLocalFile(QStringLiteral("/films/x.en.srt"));
    const struct
    {
        QList<QUrl> sideFiles;
        bool unreadable;
        QString line;
        QString reason = {};
        QStringList cues = {};
    } cases[] = {
        {{first}, false,
         QStringLiteral("'x.srt' is left out of x.mp4: it holds no subtitles that can be read, or is not in the text "
                        "encoding it was read as.")},
        {{first, second}, false,
         QStringLiteral("The subtitle files 'x.srt', 'x.en.srt' are left out of x.mp4: one of them holds no subtitles "
                        "that can be read, or is not in the text encoding it was read as.")},
        // There, but this user may not read them.
        {{first}, true, QStringLiteral("'x.srt' is left out of x.mp4: it cannot be read.")},
        {{first, second}, true,
         QStringLiteral("The subtitle files 'x.srt', 'x.en.srt' are left out of x.mp4: they cannot be read.")},
        // Left out for a cause of its own, in the kit's words.
        {{first}, false, QStringLiteral("'x.srt' is left out of x.mp4: it is larger than 50 MB."),
         QStringLiteral("is larger than 50 MB")},
        // Only some of its cues are left out: the file stays.
        {{}, false, QStringLiteral("A cue of 'x.srt' is left out of x.mp4: it ends before it starts (00:00:02,000 --> "
                                   "00:00:01,000)."),
         {}, {QStringLiteral("00:00:02,000 --> 00:00:01,000")}},
        {{}, false,
         QStringLiteral("4 cues of 'x.srt' are left out of x.mp4: they end before they start (0:00:02.00 --> 0:00:01.00, "
                        "3 --> 2, 5 --> 4, …)."),
         {}, {QStringLiteral("0:00:02.00 --> 0:00:01.00"), QStringLiteral("3 --> 2"), QStringLiteral("5 --> 4"),
              QStringLiteral("7 --> 6")}},
    };
    for (const auto& testCase : cases) {
        UnattendedAnswers answers;
        Heard heard;
        QObject::connect(&answers, &UnattendedAnswers::said, [&](const QString& line) { heard.lines.append(line); });
        QObject::connect(&answers, &UnattendedAnswers::fileFailed,
                         [&](const QUrl& url, const QString& reason) { heard.failures.append({url, reason}); });
        IncompatibleSetupConfirmationRequest question{film, QStringLiteral("Remove the subtitle track?"),
                                                      QStringLiteral("Default encoding can be set."), std::nullopt,
                                                      testCase.sideFiles, testCase.unreadable};
        question.sideFilesReason = testCase.reason;
        if (!testCase.cues.isEmpty()) {
            question.cuesFile = first;
            question.cuesLeftOut = testCase.cues;
        }
        auto answered = awaitTask(ask(IncompatibleSetupConfirmationResponseProcessor::shared(), question), 5000);
        ASSERT_TRUE(answered.finished);
        EXPECT_TRUE(*answered.value);
        EXPECT_EQ(heard.lines, QStringList{testCase.line});
        EXPECT_TRUE(heard.failures.isEmpty());
    }
}

// A request that was already waiting when the answers began is answered too.
TEST(UnattendedAnswers, AWaitingRequestIsAnswered)
{
    auto waiting = ask(IncompatibleSetupConfirmationResponseProcessor::shared(),
                       IncompatibleSetupConfirmationRequest{QUrl::fromLocalFile(QStringLiteral("/a.mov")),
                                                            QStringLiteral("Go on?"), QString(),
                                                            QStringLiteral("incompatible-subtitles"), {}});
    QCoreApplication::processEvents();
    ASSERT_TRUE(IncompatibleSetupConfirmationResponseProcessor::shared().currentRequest().has_value());
    UnattendedAnswers answers;
    auto answered = awaitTask(std::move(waiting), 5000);
    ASSERT_TRUE(answered.finished);
    EXPECT_TRUE(*answered.value);
}

} // namespace
