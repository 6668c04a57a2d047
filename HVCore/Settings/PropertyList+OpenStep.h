#pragma once

#include "HVCore/Settings/PropertyList.h"

#include <QByteArray>
#include <QVariant>

#include <optional>

namespace HV::PropertyList {

// The value of a property list in the old OpenStep text form, which libplist
// does not read: dictionaries "{ key = value; }", arrays "( a, b )", quoted
// strings with their backslash escapes, unquoted words, hexadecimal data
// "<0fa3 c2>" and C comments. Every leaf is a string or data, as the form has
// no other types. Absent when the text is not of that form (UTF-8), holds
// anything after the root, or goes beyond the limits, which the reader keeps
// while it reads (the nesting is never deeper than maximumDepth on the
// stack). Any thread.
std::optional<QVariant> openStepValue(const QByteArray& data, const ShapeLimits& limits = ShapeLimits());

} // namespace HV::PropertyList
