#pragma once

#include <QtGlobal>

#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <vector>

// An element together with the elements before and after it.
template<typename Element>
struct NeighbourTriple
{
    std::optional<Element> previous;
    Element current;
    std::optional<Element> next;

    bool operator==(const NeighbourTriple&) const = default;
};

template<typename Element>
class ExtendedIterator;

// A bidirectional collection of neighbour triples over its own copy of a
// collection: one triple per element, at the element's index. Changing the
// source collection afterwards changes no enumerator made from it.
template<typename Element>
class ExtendedEnumerator final
{
public:
    using Index = qsizetype;
    using Collection = std::vector<Element>;

    explicit ExtendedEnumerator(Collection collection)
        : m_collection(std::make_shared<const Collection>(std::move(collection)))
    {
    }

    const Collection& collection() const { return *m_collection; }
    Index startIndex() const { return 0; }
    Index endIndex() const { return Index(m_collection->size()); }
    Index indexAfter(Index index) const { return index + 1; }
    Index indexBefore(Index index) const { return index - 1; }
    qsizetype count() const { return endIndex(); }
    bool isEmpty() const { return m_collection->empty(); }

    // The triple at an index between the start and the end index (excluded).
    NeighbourTriple<Element> operator[](Index index) const
    {
        const Collection& elements = *m_collection;
        NeighbourTriple<Element> triple{std::nullopt, elements[size_t(index)], std::nullopt};
        if (index != startIndex())
            triple.previous = elements[size_t(index - 1)];
        if (index + 1 < endIndex())
            triple.next = elements[size_t(index + 1)];
        return triple;
    }

    ExtendedIterator<Element> makeIterator() const { return ExtendedIterator<Element>(*this); }

    // A standard bidirectional iterator, so that range-for, std::views::reverse
    // and the algorithms work on the enumerator.
    class iterator
    {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using iterator_concept = std::bidirectional_iterator_tag;
        using value_type = NeighbourTriple<Element>;
        using difference_type = std::ptrdiff_t;
        using reference = value_type;

        iterator() = default;
        iterator(const ExtendedEnumerator* enumerator, Index index) : m_enumerator(enumerator), m_index(index) {}

        value_type operator*() const { return (*m_enumerator)[m_index]; }
        iterator& operator++() { ++m_index; return *this; }
        iterator operator++(int) { iterator old = *this; ++m_index; return old; }
        iterator& operator--() { --m_index; return *this; }
        iterator operator--(int) { iterator old = *this; --m_index; return old; }
        bool operator==(const iterator& other) const { return m_index == other.m_index; }

    private:
        const ExtendedEnumerator* m_enumerator = nullptr;
        Index m_index = 0;
    };

    iterator begin() const { return iterator(this, startIndex()); }
    iterator end() const { return iterator(this, endIndex()); }

private:
    std::shared_ptr<const Collection> m_collection;
};

// Walks an enumerator's collection forward, one triple per call.
template<typename Element>
class ExtendedIterator final
{
public:
    using Index = typename ExtendedEnumerator<Element>::Index;

    explicit ExtendedIterator(ExtendedEnumerator<Element> collection)
        : m_collection(std::move(collection)), m_currentIndex(m_collection.startIndex())
    {
    }

    // The next triple, or absent once the end is reached (and at every call
    // after that).
    std::optional<NeighbourTriple<Element>> next()
    {
        if (m_currentIndex == m_collection.endIndex())
            return std::nullopt;
        NeighbourTriple<Element> triple = m_collection[m_currentIndex];
        m_currentIndex = m_collection.indexAfter(m_currentIndex);
        return triple;
    }

    Index currentIndex() const { return m_currentIndex; }
    const typename ExtendedEnumerator<Element>::Collection& collection() const { return m_collection.collection(); }

private:
    ExtendedEnumerator<Element> m_collection;
    Index m_currentIndex;
};

namespace HV::BidirectionalCollection {

// An enumerator of neighbour triples over a copy of any bidirectional range.
template<std::ranges::bidirectional_range Range>
auto extendedEnumerator(const Range& range)
{
    using Element = std::ranges::range_value_t<Range>;
    std::vector<Element> elements;
    for (const auto& element : range)
        elements.push_back(element);
    return ExtendedEnumerator<Element>(std::move(elements));
}

} // namespace HV::BidirectionalCollection
