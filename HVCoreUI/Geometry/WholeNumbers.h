#pragma once

#include <cmath>
#include <concepts>
#include <limits>

namespace HV {

// A number as a whole number of an integer type, rounded toward zero. The
// conversion is defined for every input: NaN gives 0, and a value beyond
// the type's range (infinities included) gives the nearest bound.
template<std::integral Integer, std::floating_point Real>
constexpr Integer truncatedToInteger(Real value)
{
    if (std::isnan(value))
        return 0;
    constexpr Integer lowest = std::numeric_limits<Integer>::min();
    constexpr Integer highest = std::numeric_limits<Integer>::max();
    if (value <= static_cast<Real>(lowest))
        return lowest;
    // The highest integer may round up to a power of two as a real number,
    // so everything at or above that power is out of range.
    if (value >= static_cast<Real>(highest))
        return highest;
    return static_cast<Integer>(value);
}

// The same with rounding to the nearest whole number, halves away from zero.
template<std::integral Integer, std::floating_point Real>
constexpr Integer roundedToInteger(Real value)
{
    return truncatedToInteger<Integer>(std::isnan(value) ? value : std::round(value));
}

// A real number rounded toward zero, staying a real number; NaN gives 0 and
// values beyond the range of a 64-bit integer give its nearest bound, so the
// result is always finite.
inline double truncatedWholeNumber(double value)
{
    return static_cast<double>(truncatedToInteger<long long>(value));
}

// The same, rounded to nearest with halves away from zero.
inline double roundedWholeNumber(double value)
{
    return static_cast<double>(roundedToInteger<long long>(value));
}

} // namespace HV
