#pragma once

#include <QHash>

#include <cstddef>
#include <functional>

// Identity equality and hashing for classes: two objects are equal exactly
// when they are the same object, and the hash is the object's address alone.
// Derive as `class ConversionGroup : public PointerEquatable<ConversionGroup>`.
template<typename Derived>
class PointerEquatable
{
public:
    friend bool operator==(const Derived& lhs, const Derived& rhs) noexcept { return &lhs == &rhs; }
    friend size_t qHash(const Derived& value, size_t seed = 0) noexcept { return qHash(&value, seed); }

    // For standard unordered containers keyed on the object itself.
    struct Hash final
    {
        size_t operator()(const Derived& value) const noexcept { return std::hash<const Derived*>()(&value); }
    };

protected:
    PointerEquatable() = default;
    ~PointerEquatable() = default;
};
