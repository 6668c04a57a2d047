#pragma once

#include <QMetaObject>
#include <QObject>
#include <QUuid>

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>

// The older, token-based way to follow a value of a model object. New code
// uses HV::Observable::observe.
//
// deprecatedObserve() evaluates the value and calls the action at once, then
// again (on a later turn of the main thread) after each turn in which the
// object announced a change through the given signal, until the token is
// cancelled. Both calls and the actions run on the main thread.
class ObservationManager final
{
public:
    struct Token final
    {
        QUuid id = QUuid::createUuid();

        friend bool operator==(const Token& lhs, const Token& rhs) noexcept { return lhs.id == rhs.id; }
        friend size_t qHash(const Token& token, size_t seed = 0) noexcept { return qHash(token.id, seed); }
    };

    static ObservationManager& shared();

    ObservationManager(const ObservationManager&) = delete;
    ObservationManager& operator=(const ObservationManager&) = delete;

    // The action has been called once with the current value when this
    // returns.
    template<typename Object, typename Signal, typename ValueExpression, typename Action>
        requires std::is_base_of_v<QObject, Object> && std::invocable<ValueExpression&>
                 && std::invocable<Action&, std::invoke_result_t<ValueExpression&>>
    Token deprecatedObserve(Object* object, Signal changeSignal, ValueExpression value, Action action)
    {
        const Token token;
        Observation& observation = m_tokens[token];
        observation.trackedStep = [value = std::move(value), action = std::move(action)]() mutable {
            action(value());
        };
        observation.changeConnection
            = QObject::connect(object, changeSignal, &m_context, [this, token] { changeAnnounced(token); });
        runTrackedStep(token);
        return token;
    }

    // Ends the observation of the token; an unknown or already cancelled
    // token is ignored.
    void cancelObservation(const Token& token);

    bool isObserving(const Token& token) const { return m_tokens.find(token) != m_tokens.end(); }

private:
    ObservationManager() = default;

    struct Observation final
    {
        std::function<void()> trackedStep;
        QMetaObject::Connection changeConnection;
        bool rerunPending = false;
    };
    struct TokenHash final
    {
        size_t operator()(const Token& token) const noexcept { return qHash(token); }
    };

    void changeAnnounced(const Token& token);
    void runTrackedStep(const Token& token);

    // Receives the change signals on the main thread.
    QObject m_context;
    // The observations still active. Main thread only.
    std::unordered_map<Token, Observation, TokenHash> m_tokens;
};
