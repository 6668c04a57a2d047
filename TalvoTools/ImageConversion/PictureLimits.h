#pragma once

#include "TalvoKit/Arguments/Helper/PictureMemoryNeed.h"

#include <QSize>
#include <QString>

// The sizes one still-image conversion keeps to, so that it stays within
// about a gigabyte of memory and never writes what its format's decoders
// refuse.
namespace PictureLimits {

// The most bytes the samples of one decoded picture take: the conversion
// holds the picture, the next step's and its encoder's buffers beside it.
// The kit counts the memory of a conversion by the same bound.
constexpr qint64 sampleBytesBudget = PictureMemoryNeed::decodedSampleBytes;
// The longest side libheif and libavif read (HEIC and AVIF).
constexpr int heifSide = 16384;
// The most pixels a HEIC or AVIF output has: their encoders take about 33
// bytes a pixel.
constexpr qint64 heifPixels = PictureMemoryNeed::heifPixels;

// The factor (at most 1) that brings a picture of the size, bands and bytes
// per sample within sampleBytesBudget.
double budgetScale(qint64 width, qint64 height, int bands, int bytesPerSample);
// The size of a HEIC or AVIF output of a picture of the size: the size
// itself, or scaled down to at most heifSide a side and heifPixels.
QSize heifFitted(int width, int height);
// The size scaled by the factor, each side at least one pixel.
QSize scaled(qint64 width, qint64 height, double factor);
// "20000 × 20000 pixels".
QString sizeText(qint64 width, qint64 height);
// The size, or when its samples would pass the budget the size scaled to
// fit it, after the line "Warning: <what> of <size> passes what one
// conversion holds in memory; it is made <size>."
QSize withinBudget(const QString& what, qint64 width, qint64 height, int bands, int bytesPerSample);

} // namespace PictureLimits
