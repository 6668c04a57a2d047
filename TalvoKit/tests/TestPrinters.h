/*
 * Lets GoogleTest show these values as text in failed assertions, through PrintTo overloads that
 * it finds by argument-dependent lookup and that must therefore share a namespace with their
 * types.
 */
#pragma once

#include "TalvoKit/Queue/DropZonesRegistry.h"
#include "TalvoKit/Values/Crop.h"
#include "TalvoKit/Values/Resolution.h"

#include <QString>

#include <ostream>

// Readable values in assertion messages.
inline void PrintTo(const Resolution& resolution, std::ostream* stream)
{
    *stream << resolution.width() << "x" << resolution.height();
}

inline void PrintTo(const Crop& crop, std::ostream* stream)
{
    *stream << "Crop(" << crop.x << ", " << crop.y << ", " << crop.width << ", " << crop.height << ")";
}

// The quotes make an empty text or blanks at its ends visible.
inline void PrintTo(const QString& text, std::ostream* stream)
{
    *stream << '"' << text.toStdString() << '"';
}

inline void PrintTo(const DropZonesRegistry::DropZone& zone, std::ostream* stream)
{
    *stream << "DropZone(\"" << zone.name.toStdString() << "\", " << zone.id.toString().toStdString() << ")";
}
