#pragma once

#include <QStringList>

namespace FontFamilies {

// The installed font families, without repeats, sorted by name; empty when
// none can be listed.
QStringList installedFamilies();

} // namespace FontFamilies
