#pragma once

#include "HVCore/Concurrency/WeakReference.h"
#include "HVCore/Logging/HVFatalError.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

// An ordered list of slots that refer to objects weakly. A slot is live while
// its object exists and dead afterwards; dead slots stay (and count) until
// performCleanup() or removeAt() takes them out. Copies share the slot boxes
// of the moment of copying; writing a slot puts a new box into that copy
// only. Changed from one thread at a time.
template<typename T>
class WeakArray final
{
public:
    // Walks the live objects in slot order over a snapshot taken when the
    // walk starts; the snapshot keeps its objects alive while it exists.
    class Generator final
    {
    public:
        explicit Generator(QList<std::shared_ptr<T>> items) : m_items(std::move(items)) {}

        // The next live object, or nothing at the end (and after it).
        std::shared_ptr<T> next()
        {
            while (m_index < m_items.size()) {
                std::shared_ptr<T> item = m_items.at(m_index);
                ++m_index;
                if (item)
                    return item;
            }
            return nullptr;
        }

    private:
        qsizetype m_index = 0;
        QList<std::shared_ptr<T>> m_items;
    };

    // Range-for support over a Generator.
    class Iterator final
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::shared_ptr<T>;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        explicit Iterator(Generator generator) : m_generator(std::move(generator)) { advance(); }

        const std::shared_ptr<T>& operator*() const { return m_current; }
        Iterator& operator++()
        {
            advance();
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_current == other.m_current; }

    private:
        void advance() { m_current = m_generator ? m_generator->next() : nullptr; }

        std::optional<Generator> m_generator;
        std::shared_ptr<T> m_current;
    };

    WeakArray() = default;
    explicit WeakArray(const QList<std::shared_ptr<T>>& values)
    {
        for (const std::shared_ptr<T>& value : values)
            append(value);
    }

    // Adds a slot at the end; no object gives a dead slot.
    void append(const std::shared_ptr<T>& value) { m_innerArray.append(std::make_shared<WeakReference<T>>(value)); }

    // All slots, dead ones included.
    qsizetype count() const { return m_innerArray.size(); }

    qsizetype numberOfNonNilValues() const
    {
        qsizetype live = 0;
        for (const auto& slot : m_innerArray)
            if (slot->objectValue())
                ++live;
        return live;
    }

    // True when no slot is live, whatever count() says.
    bool isEmpty() const { return numberOfNonNilValues() == 0; }

    QList<std::shared_ptr<T>> allValues() const
    {
        QList<std::shared_ptr<T>> values;
        for (const auto& slot : m_innerArray)
            if (std::shared_ptr<T> value = slot->objectValue())
                values.append(std::move(value));
        return values;
    }

    // The object of the first or last slot; nothing when there is no slot or
    // that slot is dead.
    std::shared_ptr<T> first() const { return m_innerArray.isEmpty() ? nullptr : m_innerArray.first()->objectValue(); }
    std::shared_ptr<T> last() const { return m_innerArray.isEmpty() ? nullptr : m_innerArray.last()->objectValue(); }

    // Identity, not value equality.
    bool contains(const T* object) const { return indexOf(object).has_value(); }

    std::optional<qsizetype> indexOf(const T* object) const
    {
        if (object == nullptr)
            return std::nullopt;
        for (qsizetype index = 0; index < m_innerArray.size(); ++index)
            if (m_innerArray.at(index)->objectValue().get() == object)
                return index;
        return std::nullopt;
    }

    // The index must lie in 0 to count() - 1.
    std::shared_ptr<T> at(qsizetype index) const
    {
        checkIndex(index);
        return m_innerArray.at(index)->objectValue();
    }

    void set(qsizetype index, const std::shared_ptr<T>& value)
    {
        checkIndex(index);
        m_innerArray[index] = std::make_shared<WeakReference<T>>(value);
    }

    void removeAt(qsizetype index)
    {
        checkIndex(index);
        m_innerArray.removeAt(index);
    }

    // Removes every dead slot; live slots keep their order.
    void performCleanup()
    {
        for (qsizetype index = m_innerArray.size() - 1; index >= 0; --index)
            if (!m_innerArray.at(index)->objectValue())
                m_innerArray.removeAt(index);
    }

    Generator makeIterator() const
    {
        QList<std::shared_ptr<T>> items;
        items.reserve(m_innerArray.size());
        for (const auto& slot : m_innerArray)
            items.append(slot->objectValue());
        return Generator(std::move(items));
    }

    Iterator begin() const { return Iterator(makeIterator()); }
    Iterator end() const { return Iterator(); }

private:
    void checkIndex(qsizetype index) const
    {
        HVAssert([&] { return index >= 0 && index < m_innerArray.size(); },
                 QStringLiteral("index %1 out of range 0..<%2").arg(index).arg(m_innerArray.size()));
    }

    QList<std::shared_ptr<WeakReference<T>>> m_innerArray;
};
