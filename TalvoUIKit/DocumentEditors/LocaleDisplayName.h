#pragma once

#include <QString>

// The name of a language identifier ("en-US", "zh-Hans", "de_DE") as the
// editors list it: the language, then its script or region in parentheses
// ("English (United States)"); the identifier itself for one that names no
// language.
namespace LocaleDisplayName {

QString displayName(const QString& identifier);

} // namespace LocaleDisplayName
