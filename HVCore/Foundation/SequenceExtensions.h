#pragma once

#include "HVCore/Text/String+Compare.h"

#include <QList>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <concepts>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <type_traits>
#include <unordered_set>
#include <utility>

// Generic operations over any range, in place of hand-written loops. A key is
// any callable std::invoke accepts on an element: a lambda, a member function
// pointer or a member data pointer. Results are new lists in the range's own
// order; the input is never changed (except by forEachSet, which changes the
// objects the range holds). Closures run at most once per element, in order;
// an exception thrown by a closure stops the operation and reaches the caller.
namespace HV::Sequence {

template<typename R>
using Element = std::remove_cvref_t<std::ranges::range_value_t<R>>;

namespace Internal {

template<typename T>
struct OptionalTraits : std::false_type
{
};

template<typename T>
struct OptionalTraits<std::optional<T>> : std::true_type
{
    using Value = T;
};

// The element seen as a T when it is one (or points to one), else null.
template<typename T, typename E>
auto castTo(const E& element)
{
    if constexpr (std::is_pointer_v<E>) {
        return dynamic_cast<T*>(element);
    } else if constexpr (requires { typename E::element_type; element.get(); }) {
        return std::dynamic_pointer_cast<T>(element);
    } else {
        static_assert(std::is_pointer_v<E>, "castTo needs pointer or shared pointer elements");
    }
}

template<typename T>
concept QtHashable = requires(const T& value) { qHash(value); };

template<typename T>
concept StdHashable = requires(const T& value) { std::hash<T>{}(value); };

} // namespace Internal

// The first element whose key equals the value; absent when none does.
template<std::ranges::input_range R, typename Key, typename Value>
std::optional<Element<R>> first(R&& range, Key key, const Value& value)
{
    for (auto&& element : range) {
        if (std::invoke(key, element) == value)
            return element;
    }
    return std::nullopt;
}

// As above; an absent value never finds an element.
template<std::ranges::input_range R, typename Key, typename Value>
std::optional<Element<R>> first(R&& range, Key key, const std::optional<Value>& value)
{
    if (!value)
        return std::nullopt;
    return first(std::forward<R>(range), std::move(key), *value);
}

// Whether first() finds an element.
template<std::ranges::input_range R, typename Key, typename Value>
bool containsElement(R&& range, Key key, const Value& value)
{
    return first(std::forward<R>(range), std::move(key), value).has_value();
}

// The first element that is a T (or a subtype of it), as a T; null when none
// is. Elements are pointers or shared pointers.
template<typename T, std::ranges::input_range R>
auto firstOfType(R&& range) -> decltype(Internal::castTo<T>(std::declval<const Element<R>&>()))
{
    for (auto&& element : range) {
        if (auto cast = Internal::castTo<T>(element))
            return cast;
    }
    return nullptr;
}

// The first present result of the transform; later elements are not visited.
template<std::ranges::input_range R, typename Transform>
auto firstNonNilValue(R&& range, Transform transform)
    -> std::invoke_result_t<Transform&, std::ranges::range_reference_t<R>>
{
    for (auto&& element : range) {
        if (auto result = std::invoke(transform, element))
            return result;
    }
    return std::nullopt;
}

// The number of elements for which the predicate holds.
template<std::ranges::input_range R, typename Predicate>
qsizetype count(R&& range, Predicate predicate)
{
    qsizetype result = 0;
    for (auto&& element : range) {
        if (std::invoke(predicate, element))
            ++result;
    }
    return result;
}

// True when every element of the range occurs in the list; true when empty.
template<std::ranges::input_range R, std::ranges::input_range List>
bool containsAll(R&& range, const List& list)
{
    for (auto&& element : range) {
        if (std::ranges::find(list, element) == std::ranges::end(list))
            return false;
    }
    return true;
}

// The sum of the elements, starting from zero.
template<std::ranges::input_range R>
Element<R> sum(R&& range)
{
    Element<R> result {};
    for (auto&& element : range)
        result = result + element;
    return result;
}

// The sum of the transformed elements, starting from zero.
template<std::ranges::input_range R, typename Transform>
auto sum(R&& range, Transform transform)
{
    std::remove_cvref_t<std::invoke_result_t<Transform&, std::ranges::range_reference_t<R>>> result {};
    for (auto&& element : range)
        result = result + std::invoke(transform, element);
    return result;
}

// The present values of a range of optionals, in order.
template<std::ranges::input_range R>
    requires Internal::OptionalTraits<Element<R>>::value
QList<typename Internal::OptionalTraits<Element<R>>::Value> compacted(R&& range)
{
    QList<typename Internal::OptionalTraits<Element<R>>::Value> result;
    for (auto&& element : range) {
        if (element)
            result.append(*element);
    }
    return result;
}

// The elements that are a T, cast to it, in order.
template<typename T, std::ranges::input_range R>
auto compactCast(R&& range)
{
    QList<decltype(Internal::castTo<T>(std::declval<const Element<R>&>()))> result;
    for (auto&& element : range) {
        if (auto cast = Internal::castTo<T>(element))
            result.append(cast);
    }
    return result;
}

// The elements for which the predicate does not hold, in order.
template<std::ranges::input_range R, typename Predicate>
QList<Element<R>> removing(R&& range, Predicate predicate)
{
    QList<Element<R>> result;
    for (auto&& element : range) {
        if (!std::invoke(predicate, element))
            result.append(element);
    }
    return result;
}

// Runs the action on every element that is a T, in order.
template<typename T, std::ranges::input_range R, typename Action>
void forEachAs(R&& range, Action action)
{
    for (auto&& element : range) {
        if (auto cast = Internal::castTo<T>(element))
            std::invoke(action, cast);
    }
}

// Sets one property of every element object to the value: the setter is a
// member function taking the value, a callable (element, value) or a member
// data pointer.
template<std::ranges::input_range R, typename Setter, typename Value>
void forEachSet(R&& range, Setter setter, const Value& value)
{
    for (auto&& element : range) {
        if constexpr (std::is_member_object_pointer_v<Setter>)
            std::invoke(setter, element) = value;
        else
            std::invoke(setter, element, value);
    }
}

namespace Internal {

// One pass keeping the first element with the best key.
template<typename R, typename Key, typename Better>
auto findBest(R&& range, Key& key, Better better)
{
    using KeyValue = std::remove_cvref_t<std::invoke_result_t<Key&, std::ranges::range_reference_t<R>>>;
    std::optional<std::pair<Element<R>, KeyValue>> best;
    for (auto&& element : range) {
        KeyValue value = std::invoke(key, element);
        if (!best || better(value, best->second))
            best.emplace(element, std::move(value));
    }
    return best;
}

} // namespace Internal

// The element with the largest key (the first of equals); absent when empty.
template<std::ranges::input_range R, typename Key>
std::optional<Element<R>> findMaxElement(R&& range, Key key)
{
    auto best = Internal::findBest(std::forward<R>(range), key, std::greater<> {});
    return best ? std::optional<Element<R>>(std::move(best->first)) : std::nullopt;
}

// The largest key value; absent when empty.
template<std::ranges::input_range R, typename Key>
auto findMaxValue(R&& range, Key key)
{
    auto best = Internal::findBest(std::forward<R>(range), key, std::greater<> {});
    using KeyValue = typename decltype(best)::value_type::second_type;
    return best ? std::optional<KeyValue>(std::move(best->second)) : std::nullopt;
}

// The element with the smallest key (the first of equals); absent when empty.
template<std::ranges::input_range R, typename Key>
std::optional<Element<R>> findMin(R&& range, Key key)
{
    auto best = Internal::findBest(std::forward<R>(range), key, std::less<> {});
    return best ? std::optional<Element<R>>(std::move(best->first)) : std::nullopt;
}

// The smallest key value; absent when empty.
template<std::ranges::input_range R, typename Key>
auto findMinValue(R&& range, Key key)
{
    auto best = Internal::findBest(std::forward<R>(range), key, std::less<> {});
    using KeyValue = typename decltype(best)::value_type::second_type;
    return best ? std::optional<KeyValue>(std::move(best->second)) : std::nullopt;
}

// The first occurrence of every element, in order. Hashable elements go
// through a hash set (linear); others are compared with the kept ones.
template<std::ranges::input_range R>
QList<Element<R>> distinct(R&& range)
{
    using E = Element<R>;
    QList<E> result;
    if constexpr (std::ranges::sized_range<R>)
        result.reserve(qsizetype(std::ranges::size(range)));
    if constexpr (Internal::QtHashable<E>) {
        QSet<E> seen;
        for (auto&& element : range) {
            const qsizetype before = seen.size();
            seen.insert(element);
            if (seen.size() != before)
                result.append(element);
        }
    } else if constexpr (Internal::StdHashable<E>) {
        std::unordered_set<E> seen;
        for (auto&& element : range) {
            if (seen.insert(element).second)
                result.append(element);
        }
    } else {
        for (auto&& element : range) {
            if (!result.contains(element))
                result.append(element);
        }
    }
    return result;
}

// For each element, once for every equal element of the other range.
template<std::ranges::input_range R, std::ranges::forward_range Other>
QList<Element<R>> commonElements(R&& range, const Other& other)
{
    QList<Element<R>> result;
    for (auto&& element : range) {
        for (auto&& candidate : other) {
            if (element == candidate)
                result.append(element);
        }
    }
    return result;
}

} // namespace HV::Sequence

namespace HV::Collection {

// The first occurrence of every element, in order (hash set when possible).
template<std::ranges::input_range R>
QList<Sequence::Element<R>> distinct(R&& range)
{
    return Sequence::distinct(std::forward<R>(range));
}

// The first occurrence of every element, repeats judged by the predicate,
// called as (element, kept element) for the kept elements in order.
template<std::ranges::input_range R, typename Equal>
QList<Sequence::Element<R>> distinct(R&& range, Equal equal)
{
    QList<Sequence::Element<R>> result;
    for (auto&& element : range) {
        const bool repeated = std::ranges::any_of(
            result, [&](const auto& kept) { return std::invoke(equal, element, kept); });
        if (!repeated)
            result.append(element);
    }
    return result;
}

// A new list in ascending order of the key; equal keys keep their order.
template<std::ranges::input_range R, typename Key>
QList<Sequence::Element<R>> sorted(R&& range, Key key)
{
    QList<Sequence::Element<R>> result;
    for (auto&& element : range)
        result.append(element);
    std::ranges::stable_sort(result, std::less<> {}, key);
    return result;
}

// A new list in ascending order of a text key under the string comparison
// with the given options and locale (absent: no locale-specific rules); equal
// texts keep their order.
template<std::ranges::input_range R, typename Key>
QList<Sequence::Element<R>> sorted(R&& range, Key key, String::CompareOptions options,
                                   const std::optional<QLocale>& locale = std::nullopt)
{
    QList<Sequence::Element<R>> result;
    for (auto&& element : range)
        result.append(element);
    const String::Comparator comparator(options, locale);
    std::ranges::stable_sort(result, [&](const auto& left, const auto& right) {
        return comparator.compare(std::invoke(key, left), std::invoke(key, right)) < 0;
    });
    return result;
}

} // namespace HV::Collection
