#pragma once

#include "HVCore/Concurrency/BlockThreading.h"
#include "HVCore/Logging/HVFatalError.h"

#include <QtGlobal>

#include <functional>
#include <utility>

// A value whose every store is followed by a validity check; a stored value
// that fails the check stops the process. The initial value is not checked,
// and reads are never checked.
template<typename Value>
class AssertingSetter final
{
public:
    AssertingSetter(std::function<bool(const Value&)> assertion, Value wrappedValue)
        : m_assertion(std::move(assertion)), m_wrappedValue(std::move(wrappedValue))
    {
    }

    const Value& wrappedValue() const { return m_wrappedValue; }

    // Stores the value, then checks it; the value is already stored when a
    // failed check stops the process.
    void setWrappedValue(Value value)
    {
        m_wrappedValue = std::move(value);
        check();
    }

    // Changes the stored value in place and checks it when the change
    // completes; a change that throws is not checked.
    template<typename Change>
    void modifyWrappedValue(Change&& change)
    {
        change(m_wrappedValue);
        check();
    }

    const std::function<bool(const Value&)>& assertion() const { return m_assertion; }

    // A value meant to be stored on the main thread only: every store is
    // followed by a debug assertion (in builds that keep them) that it ran
    // there. Reads are not checked.
    class MainThread final
    {
    public:
        explicit MainThread(Value wrappedValue) : m_wrappedValue(std::move(wrappedValue)) {}

        const Value& wrappedValue() const { return m_wrappedValue; }

        void setWrappedValue(Value value)
        {
            m_wrappedValue = std::move(value);
            checkThread();
        }

        template<typename Change>
        void modifyWrappedValue(Change&& change)
        {
            change(m_wrappedValue);
            checkThread();
        }

    private:
        static void checkThread() { Q_ASSERT_X(HV::Thread::isMainThread(), "HVCore/AssertingSetter", ""); }

        Value m_wrappedValue;
    };

private:
    void check() const
    {
        HVAssert([this] { return m_assertion(m_wrappedValue); }, QStringLiteral("undefined"));
    }

    std::function<bool(const Value&)> m_assertion;
    Value m_wrappedValue;
};
