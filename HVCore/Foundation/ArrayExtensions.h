#pragma once

#include "HVCore/Foundation/SequenceExtensions.h"
#include "HVCore/Logging/HVFatalError.h"

#include <QList>

#include <algorithm>
#include <ranges>
#include <set>

// Operations on arrays: lists with integer indexes from 0 (QList or
// std::vector).
namespace HV::Array {

// One element from each inner array in turn; shorter arrays stop
// contributing when they run out.
template<typename T>
QList<T> interlaced(const QList<QList<T>>& arrays)
{
    if (arrays.isEmpty())
        return {};
    if (arrays.size() == 1)
        return arrays.first();
    QList<T> result;
    const qsizetype longest = *Sequence::findMaxValue(arrays, [](const QList<T>& array) { return array.size(); });
    for (qsizetype position = 0; position < longest; ++position) {
        for (const QList<T>& array : arrays) {
            if (position < array.size())
                result.append(array[position]);
        }
    }
    return result;
}

// Moves one element within the array, in place. A target at or beyond the
// end appends; an invalid source index changes nothing, a negative target
// counts as 0.
template<typename Array>
void move(Array& array, qsizetype from, qsizetype to)
{
    const auto count = qsizetype(std::size(array));
    if (from == to || from < 0 || from >= count)
        return;
    auto element = std::move(array[from]);
    array.erase(array.begin() + from);
    to = std::max<qsizetype>(to, 0);
    if (to >= count - 1)
        array.insert(array.end(), std::move(element));
    else
        array.insert(array.begin() + to, std::move(element));
}

// Consecutive chunks of at most `size` elements; only the last can be
// shorter. An empty array gives one empty chunk. A size below 1 gives one
// chunk holding everything.
template<typename Array>
QList<Array> splitIntoChunks(const Array& array, qsizetype size)
{
    const auto count = qsizetype(std::size(array));
    if (count == 0 || size < 1)
        return {array};
    QList<Array> chunks;
    for (qsizetype start = 0; start < count; start += size) {
        const qsizetype end = std::min(count, start + size);
        chunks.append(Array(array.begin() + start, array.begin() + end));
    }
    return chunks;
}

// Replaces, in place, every element equal to the old value by the new one.
// Equal old and new values are a programming error.
template<typename Array, typename Value>
void replaceAllOccurrences(Array& array, const Value& oldValue, const Value& newValue)
{
    HVAssert([&] { return !(oldValue == newValue); }, QStringLiteral("Trying to replace a value with the same value!"));
    for (auto& element : array) {
        if (element == oldValue)
            element = newValue;
    }
}

} // namespace HV::Array

namespace HV::Collection {

// The elements at the given indexes, in ascending index order, each index
// once; indexes outside the collection are passed over.
template<std::ranges::random_access_range R, std::ranges::input_range Indexes>
QList<Sequence::Element<R>> elements(const R& collection, const Indexes& indexes)
{
    const std::set<qsizetype> ordered(std::ranges::begin(indexes), std::ranges::end(indexes));
    const auto count = qsizetype(std::ranges::size(collection));
    QList<Sequence::Element<R>> result;
    for (const qsizetype index : ordered) {
        if (index >= 0 && index < count)
            result.append(std::ranges::begin(collection)[index]);
    }
    return result;
}

} // namespace HV::Collection
