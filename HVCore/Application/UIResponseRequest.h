#pragma once

#include <QHash>
#include <QUuid>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>
#include <variant>

template<typename Payload, typename Result>
class ProcessorWithUIResponse;

namespace HV::UIResponse {

// The value an answer carries: the result itself, or an empty value for
// questions that are only acknowledged.
template<typename Result>
using Answer = std::conditional_t<std::is_void_v<Result>, std::monostate, Result>;

// The suspended asker of one request. Touched only on the main thread once
// the request is registered; the asker is resumed exactly once, either with
// an answer or as cancelled.
template<typename Result>
struct Waiter final
{
    std::coroutine_handle<> handle;
    std::optional<Answer<Result>> answer;
    bool cancelled = false;
    bool finished = false;
    std::unique_ptr<std::stop_callback<std::function<void()>>> stopCallback;
};

} // namespace HV::UIResponse

// One question put to the user: a fresh identity, the payload the interface
// needs to show it, and the suspended asker that the answer resumes.
template<typename Payload, typename Result>
class UIResponseRequest final
{
public:
    const QUuid& id() const { return m_id; }
    const Payload& payload() const { return m_payload; }

    // Two requests are the same question only when identity and payload
    // agree; requests made for equal payloads differ by their identities.
    bool operator==(const UIResponseRequest& other) const
    {
        return m_id == other.m_id && m_payload == other.m_payload;
    }

private:
    friend class ProcessorWithUIResponse<Payload, Result>;

    UIResponseRequest(std::shared_ptr<HV::UIResponse::Waiter<Result>> waiter, Payload payload)
        : m_waiter(std::move(waiter)), m_id(QUuid::createUuid()), m_payload(std::move(payload))
    {
    }

    std::shared_ptr<HV::UIResponse::Waiter<Result>> m_waiter;
    QUuid m_id;
    Payload m_payload;
};

template<typename Payload, typename Result>
size_t qHash(const UIResponseRequest<Payload, Result>& request, size_t seed = 0)
{
    using ::qHash;
    return qHashMulti(seed, request.id(), request.payload());
}
