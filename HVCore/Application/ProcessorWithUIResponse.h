#pragma once

#include "HVCore/Application/UIResponseCancelledError.h"
#include "HVCore/Application/UIResponseProcessor.h"
#include "HVCore/Application/UIResponseRequest.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <optional>
#include <stop_token>

// A queue of questions that background work puts to the user, shown one at a
// time, first in, first out. The asker awaits `requestUserInput(payload)`; the
// interface watches `currentRequest()` (signal `requestsChanged`) and answers
// it with `continueWith(id, result)`.
//
// An answer names the request it was given for: an answer whose identity is
// not that of the current request (a second answer to a question already
// answered, a late answer) is dropped and never reaches the next question.
// An asker may pass a stop token; when stop is requested its request leaves
// the queue and the asker resumes with UIResponseCancelledError.
//
// The queue is main-thread state. Askers may run on any thread; they are
// resumed on the main thread. A processor must outlive its askers (concrete
// processors are long-lived, process-wide objects).
template<typename Payload, typename Result>
class ProcessorWithUIResponse : public UIResponseProcessor
{
public:
    using Request = UIResponseRequest<Payload, Result>;
    using Answer = HV::UIResponse::Answer<Result>;

    explicit ProcessorWithUIResponse(QObject* parent = nullptr) : UIResponseProcessor(parent) {}

    // The request shown now; none while the processor is idle.
    const std::optional<Request>& currentRequest() const { return m_currentRequest; }
    // The requests that wait behind the current one, oldest first.
    const QList<Request>& pendingRequests() const { return m_pendingRequests; }

    // Suspends the caller until its question is answered and returns the
    // answer. The request is registered on the main thread by a queued call,
    // also when the caller runs there. Never throws, except
    // UIResponseCancelledError once `stopToken` is stopped before the answer.
    QCoro::Task<Result> requestUserInput(Payload payload, std::stop_token stopToken = {})
    {
        // A named awaiter: g++ 12 destroys a temporary awaiter of a co_await
        // expression twice, which would drop the stop state one time too many.
        Asking asking{this, std::move(payload), std::move(stopToken), nullptr};
        co_return co_await asking;
    }

    // Puts a request into the queue: it becomes current when nothing is
    // shown, else it waits at the end. Main thread.
    void registerRequest(Request request)
    {
        if (request.m_waiter->finished)
            return;
        if (!m_currentRequest)
            m_currentRequest = std::move(request);
        else
            m_pendingRequests.append(std::move(request));
        Q_EMIT requestsChanged();
    }

    // Answers the request with identity `requestId` when it is the current
    // one, resumes its asker with `result` and shows the next waiting
    // request. Any other identity is dropped. Main thread.
    void continueWith(const QUuid& requestId, Answer result)
    {
        if (!m_currentRequest) {
            // Nothing shown: the answer belongs to no question. A waiting
            // request (possible only after a subclass emptied the current
            // one) is shown, unanswered.
            if (!m_pendingRequests.isEmpty()) {
                m_currentRequest = m_pendingRequests.takeFirst();
                Q_EMIT requestsChanged();
            }
            return;
        }
        if (m_currentRequest->id() != requestId)
            return;
        const auto waiter = m_currentRequest->m_waiter;
        advance();
        waiter->answer = std::move(result);
        finish(waiter);
    }

    // The same for questions whose answer carries nothing.
    void continueWith(const QUuid& requestId)
        requires std::is_void_v<Result>
    {
        continueWith(requestId, Answer{});
    }

protected:
    // For subclasses that manage the queue themselves; the askers of requests
    // removed this way are never resumed.
    void setCurrentRequest(std::optional<Request> request)
    {
        m_currentRequest = std::move(request);
        Q_EMIT requestsChanged();
    }
    void setPendingRequests(QList<Request> requests)
    {
        m_pendingRequests = std::move(requests);
        Q_EMIT requestsChanged();
    }

private:
    using Waiter = HV::UIResponse::Waiter<Result>;

    // Awaiter of one question: suspends the asker, then hands the request
    // to the main thread.
    struct Asking final
    {
        ProcessorWithUIResponse* processor;
        Payload payload;
        std::stop_token stopToken;
        std::shared_ptr<Waiter> waiter;

        bool await_ready() const noexcept { return false; }

        void await_suspend(std::coroutine_handle<> handle)
        {
            waiter = std::make_shared<Waiter>();
            waiter->handle = handle;
            Request request(waiter, std::move(payload));
            const QUuid requestId = request.id();
            const QPointer<ProcessorWithUIResponse> guard(processor);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, request = std::move(request)]() mutable {
                    if (guard)
                        guard->registerRequest(std::move(request));
                },
                Qt::QueuedConnection);
            if (stopToken.stop_possible()) {
                // Runs on the thread that requests the stop: it only posts the
                // withdrawal to the main thread, behind the registration.
                waiter->stopCallback = std::make_unique<std::stop_callback<std::function<void()>>>(
                    stopToken, std::function<void()>([guard, requestId] {
                        QMetaObject::invokeMethod(
                            QCoreApplication::instance(),
                            [guard, requestId] {
                                if (guard)
                                    guard->withdraw(requestId);
                            },
                            Qt::QueuedConnection);
                    }));
            }
        }

        Result await_resume()
        {
            waiter->stopCallback.reset();
            if (waiter->cancelled)
                throw UIResponseCancelledError();
            if constexpr (!std::is_void_v<Result>)
                return std::move(*waiter->answer);
        }
    };

    void advance()
    {
        if (m_pendingRequests.isEmpty())
            m_currentRequest.reset();
        else
            m_currentRequest = m_pendingRequests.takeFirst();
        Q_EMIT requestsChanged();
    }

    // Removes the request of a cancelled asker, wherever it stands, and
    // resumes the asker as cancelled. A request already answered is left
    // alone.
    void withdraw(const QUuid& requestId)
    {
        std::shared_ptr<Waiter> waiter;
        if (m_currentRequest && m_currentRequest->id() == requestId) {
            waiter = m_currentRequest->m_waiter;
            advance();
        } else {
            for (qsizetype index = 0; index < m_pendingRequests.size(); ++index) {
                if (m_pendingRequests.at(index).id() == requestId) {
                    waiter = m_pendingRequests.at(index).m_waiter;
                    m_pendingRequests.removeAt(index);
                    Q_EMIT requestsChanged();
                    break;
                }
            }
        }
        if (!waiter)
            return;
        waiter->cancelled = true;
        finish(waiter);
    }

    static void finish(const std::shared_ptr<Waiter>& waiter)
    {
        if (waiter->finished)
            return;
        waiter->finished = true;
        waiter->handle.resume();
    }

    std::optional<Request> m_currentRequest;
    QList<Request> m_pendingRequests;
};
