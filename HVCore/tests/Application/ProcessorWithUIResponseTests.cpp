#include "HVCore/Application/ProcessorWithUIResponse.h"

#include <QCoreApplication>
#include <QString>

#include <gtest/gtest.h>

#include <stop_token>
#include <vector>

namespace {

class EncodingQuestions final : public ProcessorWithUIResponse<QString, int>
{
};

class Notices final : public ProcessorWithUIResponse<QString, void>
{
};

// What one asker saw when its wait ended.
struct Outcome final
{
    bool finished = false;
    bool cancelled = false;
    int answer = -1;
};

QCoro::Task<void> ask(EncodingQuestions& processor, QString payload, Outcome& outcome,
                      std::stop_token stopToken = {})
{
    try {
        outcome.answer = co_await processor.requestUserInput(std::move(payload), std::move(stopToken));
    } catch (const UIResponseCancelledError&) {
        outcome.cancelled = true;
    }
    outcome.finished = true;
}

void deliverQueuedCalls()
{
    QCoreApplication::processEvents();
}

QStringList pendingPayloads(const EncodingQuestions& processor)
{
    QStringList payloads;
    for (const auto& request : processor.pendingRequests())
        payloads.append(request.payload());
    return payloads;
}

} // namespace

TEST(ProcessorWithUIResponse, ThreeAskersGetTheirOwnAnswersInOrder)
{
    EncodingQuestions processor;
    int changes = 0;
    QObject::connect(&processor, &UIResponseProcessor::requestsChanged, [&] { ++changes; });
    std::vector<Outcome> outcomes(3);
    auto first = ask(processor, QStringLiteral("a.srt"), outcomes[0]);
    auto second = ask(processor, QStringLiteral("b.srt"), outcomes[1]);
    auto third = ask(processor, QStringLiteral("c.srt"), outcomes[2]);

    // Registration is a queued call on the main thread, also from it.
    EXPECT_FALSE(processor.currentRequest().has_value());
    deliverQueuedCalls();
    ASSERT_TRUE(processor.currentRequest().has_value());
    EXPECT_EQ(processor.currentRequest()->payload(), QStringLiteral("a.srt"));
    EXPECT_EQ(pendingPayloads(processor), (QStringList{QStringLiteral("b.srt"), QStringLiteral("c.srt")}));
    EXPECT_EQ(changes, 3);

    for (int index = 0; index < 3; ++index) {
        ASSERT_TRUE(processor.currentRequest().has_value());
        processor.continueWith(processor.currentRequest()->id(), 10 + index);
        EXPECT_TRUE(outcomes[index].finished);
        EXPECT_EQ(outcomes[index].answer, 10 + index);
        for (int later = index + 1; later < 3; ++later)
            EXPECT_FALSE(outcomes[later].finished);
    }
    EXPECT_FALSE(processor.currentRequest().has_value());
    EXPECT_TRUE(processor.pendingRequests().isEmpty());
}

TEST(ProcessorWithUIResponse, SecondAnswerToTheSameRequestIsDropped)
{
    EncodingQuestions processor;
    std::vector<Outcome> outcomes(2);
    auto first = ask(processor, QStringLiteral("same"), outcomes[0]);
    auto second = ask(processor, QStringLiteral("same"), outcomes[1]);
    deliverQueuedCalls();

    const auto firstRequest = *processor.currentRequest();
    const QUuid firstId = firstRequest.id();
    processor.continueWith(firstId, 1);
    processor.continueWith(firstId, 2); // a double click on the same sheet
    EXPECT_EQ(outcomes[0].answer, 1);
    EXPECT_FALSE(outcomes[1].finished);

    // Equal payloads are still two questions; the second is shown unanswered.
    ASSERT_TRUE(processor.currentRequest().has_value());
    EXPECT_NE(processor.currentRequest()->id(), firstId);
    EXPECT_EQ(processor.currentRequest()->payload(), QStringLiteral("same"));
    EXPECT_FALSE(*processor.currentRequest() == firstRequest);
    EXPECT_TRUE(*processor.currentRequest() == *processor.currentRequest());

    processor.continueWith(QUuid::createUuid(), 3); // not the shown question
    EXPECT_FALSE(outcomes[1].finished);
    processor.continueWith(processor.currentRequest()->id(), 4);
    EXPECT_EQ(outcomes[1].answer, 4);
}

TEST(ProcessorWithUIResponse, AnswerWhileIdleChangesNothing)
{
    EncodingQuestions processor;
    int changes = 0;
    QObject::connect(&processor, &UIResponseProcessor::requestsChanged, [&] { ++changes; });
    processor.continueWith(QUuid::createUuid(), 1);
    EXPECT_FALSE(processor.currentRequest().has_value());
    EXPECT_EQ(changes, 0);
}

TEST(ProcessorWithUIResponse, CancelledAskersLeaveTheQueue)
{
    EncodingQuestions processor;
    std::vector<Outcome> outcomes(3);
    std::stop_source shownStop;
    std::stop_source waitingStop;
    auto first = ask(processor, QStringLiteral("shown"), outcomes[0], shownStop.get_token());
    auto second = ask(processor, QStringLiteral("waiting"), outcomes[1], waitingStop.get_token());
    auto third = ask(processor, QStringLiteral("last"), outcomes[2]);
    deliverQueuedCalls();

    // A waiting asker gives up: its question goes, the others stay in order.
    waitingStop.request_stop();
    deliverQueuedCalls();
    EXPECT_TRUE(outcomes[1].finished);
    EXPECT_TRUE(outcomes[1].cancelled);
    EXPECT_EQ(processor.currentRequest()->payload(), QStringLiteral("shown"));
    EXPECT_EQ(pendingPayloads(processor), QStringList{QStringLiteral("last")});

    // The shown asker gives up: the next question is shown at once.
    const QUuid shownId = processor.currentRequest()->id();
    shownStop.request_stop();
    deliverQueuedCalls();
    EXPECT_TRUE(outcomes[0].cancelled);
    EXPECT_EQ(processor.currentRequest()->payload(), QStringLiteral("last"));

    // A late answer for the withdrawn question reaches nobody.
    processor.continueWith(shownId, 7);
    EXPECT_FALSE(outcomes[2].finished);
    processor.continueWith(processor.currentRequest()->id(), 8);
    EXPECT_EQ(outcomes[2].answer, 8);
    EXPECT_FALSE(outcomes[2].cancelled);
}

TEST(ProcessorWithUIResponse, StopAfterTheAnswerChangesNothing)
{
    EncodingQuestions processor;
    Outcome answered;
    Outcome next;
    std::stop_source stop;
    auto first = ask(processor, QStringLiteral("one"), answered, stop.get_token());
    auto second = ask(processor, QStringLiteral("two"), next);
    deliverQueuedCalls();
    processor.continueWith(processor.currentRequest()->id(), 5);
    stop.request_stop();
    deliverQueuedCalls();
    EXPECT_EQ(answered.answer, 5);
    EXPECT_FALSE(answered.cancelled);
    EXPECT_FALSE(next.finished);
    EXPECT_EQ(processor.currentRequest()->payload(), QStringLiteral("two"));
}

TEST(ProcessorWithUIResponse, StoppedBeforeRegistrationNeverShows)
{
    EncodingQuestions processor;
    Outcome outcome;
    std::stop_source stop;
    stop.request_stop();
    auto task = ask(processor, QStringLiteral("gone"), outcome, stop.get_token());
    deliverQueuedCalls();
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_FALSE(processor.currentRequest().has_value());
    EXPECT_TRUE(processor.pendingRequests().isEmpty());
}

TEST(ProcessorWithUIResponse, AcknowledgedNotices)
{
    Notices processor;
    bool resumed = false;
    auto notice = [](Notices& notices, bool& flag) -> QCoro::Task<void> {
        co_await notices.requestUserInput(QStringLiteral("All conversions done."));
        flag = true;
    }(processor, resumed);
    deliverQueuedCalls();
    ASSERT_TRUE(processor.currentRequest().has_value());
    processor.continueWith(processor.currentRequest()->id());
    EXPECT_TRUE(resumed);
    EXPECT_FALSE(processor.currentRequest().has_value());
}
