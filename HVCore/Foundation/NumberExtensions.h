#pragma once

#include "HVCore/Logging/HVFatalError.h"

#include <QString>

#include <cmath>
#include <concepts>
#include <utility>

namespace HV {

// A closed range lowerBound...upperBound of comparable values.
template<typename Bound>
struct ClosedRange final
{
    Bound lowerBound{};
    Bound upperBound{};

    bool contains(const Bound& value) const { return !(value < lowerBound) && !(upperBound < value); }
    bool operator==(const ClosedRange&) const = default;

    // The same range with each bound converted to the target type, lower
    // first, without checking their order again. An integer bound must be
    // representable in an integer target; a floating-point target takes the
    // nearest representable value.
    template<typename Target>
        requires std::integral<Bound> && (std::integral<Target> || std::floating_point<Target>)
    ClosedRange<Target> converted() const;
};

// A half-open range lowerBound..<upperBound of comparable values.
template<typename Bound>
struct Range final
{
    Bound lowerBound{};
    Bound upperBound{};

    bool contains(const Bound& value) const { return !(value < lowerBound) && value < upperBound; }
    bool isEmpty() const { return !(lowerBound < upperBound); }
    bool operator==(const Range&) const = default;

    // As ClosedRange::converted.
    template<typename Target>
        requires std::integral<Bound> && (std::integral<Target> || std::floating_point<Target>)
    Range<Target> converted() const;
};

namespace Internal {

template<typename Target, std::integral Bound>
Target convertedBound(Bound bound)
{
    if constexpr (std::integral<Target>) {
        if (!std::in_range<Target>(bound)) {
            const QString text = std::signed_integral<Bound> ? QString::number(qint64(bound))
                                                             : QString::number(quint64(bound));
            HVFatalError(QStringLiteral("Range bound %1 does not fit the target type").arg(text));
        }
    }
    return static_cast<Target>(bound);
}

} // namespace Internal

template<typename Bound>
template<typename Target>
    requires std::integral<Bound> && (std::integral<Target> || std::floating_point<Target>)
ClosedRange<Target> ClosedRange<Bound>::converted() const
{
    const Target lower = Internal::convertedBound<Target>(lowerBound);
    const Target upper = Internal::convertedBound<Target>(upperBound);
    return {lower, upper};
}

template<typename Bound>
template<typename Target>
    requires std::integral<Bound> && (std::integral<Target> || std::floating_point<Target>)
Range<Target> Range<Bound>::converted() const
{
    const Target lower = Internal::convertedBound<Target>(lowerBound);
    const Target upper = Internal::convertedBound<Target>(upperBound);
    return {lower, upper};
}

} // namespace HV

namespace HV::FloatingPoint {

// Whether the value is finite and has no fractional part; -0.0 counts.
template<std::floating_point Value>
bool isIntegral(Value value)
{
    return std::isfinite(value) && std::floor(value) == std::ceil(value);
}

} // namespace HV::FloatingPoint

namespace HV::Numeric {

// The lower bound when the value is below the range, the upper bound when it
// is above, else the value.
template<typename Value>
Value clamped(const Value& value, const ClosedRange<Value>& range)
{
    if (value < range.lowerBound)
        return range.lowerBound;
    if (range.upperBound < value)
        return range.upperBound;
    return value;
}

} // namespace HV::Numeric
