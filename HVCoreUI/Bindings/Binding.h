#pragma once

#include "HVCoreUI/Geometry/WholeNumbers.h"

#include <QPointer>
#include <QSet>
#include <QString>

#include <concepts>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

namespace HV {

// A two-way connection to a value that lives elsewhere (a model property, a
// settings key, a view's own state): a get and a set function. Copies share
// the storage behind them; a binding keeps no value of its own.
template<typename T>
class Binding final
{
public:
    using Value = T;
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    Binding(Getter getter, Setter setter) : m_getter(std::move(getter)), m_setter(std::move(setter)) {}

    T get() const { return m_getter(); }
    void set(const T& value) const { m_setter(value); }

    // A binding to a property of a QObject: reads through `getter`, writes
    // through `setter`. Once the object is gone, reads give `fallback` and
    // writes are dropped.
    template<typename Object, typename Get, typename Set>
        requires std::derived_from<Object, QObject>
    static Binding property(Object* object, Get getter, Set setter, T fallback = T())
    {
        QPointer<Object> guarded(object);
        return Binding(
            [guarded, getter, fallback]() -> T { return guarded ? T(std::invoke(getter, guarded.data())) : fallback; },
            [guarded, setter](const T& value) {
                if (guarded)
                    std::invoke(setter, guarded.data(), value);
            });
    }

    // A binding over a value the caller owns and keeps alive.
    static Binding variable(T* storage)
    {
        return Binding([storage] { return *storage; }, [storage](const T& value) { *storage = value; });
    }

private:
    Getter m_getter;
    Setter m_setter;
};

// Derived bindings. Each reads and writes its source on every access and
// only converts; defaults, multipliers and elements are copied when the
// binding is made. Conversions to whole numbers round toward zero, give 0
// for NaN and the type's bound beyond its range.
namespace Bindings {

namespace Internal {

// The value in the target type, or the target's nearest bound.
template<std::integral Target, std::integral Source>
constexpr Target saturated(Source value)
{
    if (std::cmp_less(value, std::numeric_limits<Target>::min()))
        return std::numeric_limits<Target>::min();
    if (std::cmp_greater(value, std::numeric_limits<Target>::max()))
        return std::numeric_limits<Target>::max();
    return static_cast<Target>(value);
}

} // namespace Internal

// A whole-number value shown as a real number; a written real number is
// stored rounded toward zero.
template<std::floating_point Real, std::integral Integer>
Binding<Real> convert(const Binding<Integer>& source)
{
    return Binding<Real>([source] { return static_cast<Real>(source.get()); },
                         [source](const Real& value) { source.set(truncatedToInteger<Integer>(value)); });
}

// A real value shown as a whole number of `multiplier` parts: reads the
// value times the multiplier rounded toward zero; a written number is
// stored divided by the multiplier (which must not be zero). With 100, a
// stored 0.257 reads 25 and writing 30 stores 0.3.
template<std::integral Integer, std::floating_point Real>
Binding<Integer> convert(const Binding<Real>& source, Real multiplier)
{
    return Binding<Integer>(
        [source, multiplier] { return truncatedToInteger<Integer>(source.get() * multiplier); },
        [source, multiplier](const Integer& value) { source.set(static_cast<Real>(value) / multiplier); });
}

// A whole number of one width shown as one of another (a format's int as
// a control's 64-bit value): reads convert exactly when the value fits; a
// written value beyond the source type's range is stored as its nearest
// bound.
template<std::integral Target, std::integral Source>
Binding<Target> convert(const Binding<Source>& source)
{
    return Binding<Target>([source] { return Internal::saturated<Target>(source.get()); },
                           [source](const Target& value) { source.set(Internal::saturated<Source>(value)); });
}

// The same for an optional whole number; nothing stays nothing.
template<std::integral Target, std::integral Source>
Binding<std::optional<Target>> convert(const Binding<std::optional<Source>>& source)
{
    return Binding<std::optional<Target>>(
        [source]() -> std::optional<Target> {
            const std::optional<Source> value = source.get();
            return value ? std::optional<Target>(Internal::saturated<Target>(*value)) : std::nullopt;
        },
        [source](const std::optional<Target>& value) {
            source.set(value ? std::optional<Source>(Internal::saturated<Source>(*value)) : std::nullopt);
        });
}

// An optional value read as the value or the default; a write stores the
// value (never nothing).
template<typename T>
Binding<T> nonoptional(const Binding<std::optional<T>>& source, T defaultValue)
{
    return Binding<T>([source, defaultValue] { return source.get().value_or(defaultValue); },
                      [source](const T& value) { source.set(std::optional<T>(value)); });
}

// A value offered as optional: reads always hold a value; writing nothing
// stores the default.
template<typename T>
Binding<std::optional<T>> optional(const Binding<T>& source, T defaultValue)
{
    return Binding<std::optional<T>>([source] { return std::optional<T>(source.get()); },
                                     [source, defaultValue](const std::optional<T>& value) {
                                         source.set(value.value_or(defaultValue));
                                     });
}

// Whether an optional holds a value: switching on stores the default only
// when it holds nothing; switching off stores nothing only when it holds a
// value. A switch to the state already held writes nothing.
template<typename T>
Binding<bool> boolean(const Binding<std::optional<T>>& source, T defaultValue)
{
    return Binding<bool>([source] { return source.get().has_value(); },
                         [source, defaultValue](const bool& on) {
                             const bool holdsValue = source.get().has_value();
                             if (on && !holdsValue)
                                 source.set(std::optional<T>(defaultValue));
                             else if (!on && holdsValue)
                                 source.set(std::nullopt);
                         });
}

// Whether a set holds the element: a write inserts or removes it and always
// writes the whole set back, also when it did not change.
template<typename Element>
Binding<bool> boolean(const Binding<QSet<Element>>& source, Element element)
{
    return Binding<bool>([source, element] { return source.get().contains(element); },
                         [source, element](const bool& on) {
                             QSet<Element> elements = source.get();
                             if (on)
                                 elements.insert(element);
                             else
                                 elements.remove(element);
                             source.set(elements);
                         });
}

// The inverse of a flag, both ways.
inline Binding<bool> negated(const Binding<bool>& source)
{
    return Binding<bool>([source] { return !source.get(); }, [source](const bool& value) { source.set(!value); });
}

// An optional text read as the text or the default text; a write stores the
// text as present (an empty text stays an empty text, never nothing).
inline Binding<QString> unwrapped(const Binding<std::optional<QString>>& source, QString defaultValue)
{
    return Binding<QString>([source, defaultValue] { return source.get().value_or(defaultValue); },
                            [source](const QString& value) { source.set(std::optional<QString>(value)); });
}

} // namespace Bindings

} // namespace HV
