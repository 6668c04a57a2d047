#pragma once

#include "TalvoKit/Arguments/Helper/PictureSizeLimits.h"

#include <QSize>
#include <QString>

// The sizes one still-image conversion keeps to, so that it stays within
// about a gigabyte of memory and never writes what its format's decoders
// refuse. The sizes themselves are the kit's (PictureSizeLimits), which
// counts the memory of a conversion by them; here they are said.
namespace PictureLimits {

// The most bytes the samples of one decoded picture take: the conversion
// holds the picture, the next step's and its encoder's buffers beside it.
constexpr qint64 sampleBytesBudget = PictureSizeLimits::sampleBytesBudget;
// The longest side libheif and libavif read (HEIC and AVIF).
constexpr int heifSide = PictureSizeLimits::heifSide;
// The most pixels a HEIC or AVIF output has.
constexpr qint64 heifPixels = PictureSizeLimits::heifPixels;

using PictureSizeLimits::budgetScale;
using PictureSizeLimits::heifFitted;
using PictureSizeLimits::scaled;

// "20000 × 20000 pixels".
QString sizeText(qint64 width, qint64 height);
// The size, or when its samples would pass the budget the size scaled to
// fit it, after the line "Warning: <what> of <size> passes what one
// conversion holds in memory; it is made <size>.", which the kit reads as
// the picture made smaller (TalvoToolsConversion::madeSmallerLine).
QSize withinBudget(const QString& what, qint64 width, qint64 height, int bands, int bytesPerSample);

} // namespace PictureLimits
