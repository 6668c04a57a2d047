#pragma once

#include <QList>
#include <QPair>
#include <QString>

// What the three stream-line parsers share.
namespace TrackParsing {

// The first blank-separated word of the codec text with a known codec name
// at its start replaced by its display name; the rest of the word follows.
QString humanReadableFormat(const QString& format, const QList<QPair<QString, QString>>& displayNames);

// The line without "Stream #0:" in front (a line without it stays whole).
QString rest(const QString& line);

} // namespace TrackParsing
