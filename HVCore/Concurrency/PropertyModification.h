#pragma once

#include <utility>

namespace HV {

// The copy-modify-store step of the guarded properties (LockedAccessProperty,
// SynchronizedProperty): reads the value under the property's lock, changes
// the copy outside it and stores the copy back, also when the change throws
// (the copy is stored in its state at that point).
template<typename Property, typename Change>
void modifyByCopy(Property& property, Change&& change)
{
    auto copy = property.wrappedValue();
    try {
        change(copy);
    } catch (...) {
        property.setWrappedValue(std::move(copy));
        throw;
    }
    property.setWrappedValue(std::move(copy));
}

} // namespace HV
