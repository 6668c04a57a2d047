#pragma once

#include <QSize>
#include <QtGlobal>

// The sizes the helper's still-image conversions keep to, as pure
// computations: the helper makes its pictures by them (TalvoTools'
// PictureLimits, which says so), and the kit sizes a conversion's memory
// need by the same ones (PictureMemoryNeed).
namespace PictureSizeLimits {

// The most bytes the samples of one decoded picture take in the helper: a
// larger picture is scaled down while it is read, and a resize is made no
// larger.
constexpr qint64 sampleBytesBudget = qint64(320) << 20;
// The longest side libheif and libavif read (HEIC and AVIF).
constexpr int heifSide = 16384;
// The most pixels a HEIC or AVIF output has.
constexpr qint64 heifPixels = qint64(24) << 20;

// The factor (at most 1) that brings a picture of the size, bands and bytes
// per sample within sampleBytesBudget.
double budgetScale(qint64 width, qint64 height, int bands, int bytesPerSample);
// The size scaled by the factor, each side at least one pixel.
QSize scaled(qint64 width, qint64 height, double factor);
// The size, or scaled down by budgetScale where its samples pass the
// budget.
QSize withinBudget(qint64 width, qint64 height, int bands, int bytesPerSample);
// The size of a HEIC or AVIF output of a picture of the size: the size
// itself, or scaled down to at most heifSide a side and heifPixels.
QSize heifFitted(int width, int height);

} // namespace PictureSizeLimits
