#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The named HTML character references whose names end in a semicolon, less
// the ones made of one ASCII letter and a diacritic name (the unescaper's
// diacritic rule makes those). Built once per process on first use from the
// table generated at build time; read-only afterwards and safe on any thread.
namespace HV::HTMLNamedReferences {

// The replacement text (one or two code points) of a complete reference such
// as "&AElig;", or absent when the table has no such key.
std::optional<QString> replacement(QStringView reference);

// The number of entries, and how many of them are two code points.
qsizetype count();
qsizetype twoCodePointCount();

} // namespace HV::HTMLNamedReferences
