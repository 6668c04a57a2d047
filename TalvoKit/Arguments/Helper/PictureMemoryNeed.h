#pragma once

#include "TalvoKit/Formats/Image/BitmapImageFileType.h"
#include "TalvoKit/Values/Resolution.h"

#include <QSize>
#include <QString>

#include <optional>

// How much memory one still-image conversion of the helper takes at its
// peak, the helper and the encoder it starts together: the helper by the
// picture it decodes (the source, made smaller while it is read where its
// samples pass PictureSizeLimits' budget) and the encoder by what it is
// handed (that picture after the scaling and size limits of the preset and
// the helper's own limits), at the rate its encoder takes for a picture of
// that size and kind (one colour, or others, told by the file's bytes a
// pixel). The rates are in one table in PictureMemoryNeed.cpp, with what
// they were measured on.
namespace PictureMemoryNeed {

// The samples of a picture, as the helper decodes it.
struct Samples final
{
    qint64 width = 0;
    qint64 height = 0;
    int bands = 3;
    int bytesPerSample = 1;
    // The bytes of its file, which tell a picture of one colour from
    // others; 0 where not known (the costlier encoders' rate counts).
    qint64 fileBytes = 0;
};

// The size the helper decodes a picture of the samples at.
QSize decodedSize(const Samples& samples);
// The size the encoder of the type gets of a picture of the samples that
// the preset scales to `scaled` (the decoded size where it does not scale):
// within the helper's budget, and for HEIC and AVIF within their decoders'
// limits.
QSize encodedSize(const Samples& samples, const Resolution& scaled, BitmapImageFileType type);
// The bytes a conversion of a picture of the samples, scaled to `scaled`,
// to the type needs.
qint64 bytes(const Samples& samples, const Resolution& scaled, BitmapImageFileType type);
// The same without scaling.
qint64 bytes(const Samples& samples, BitmapImageFileType type);
// The samples of the picture file as its header gives them (Qt's image
// reader: the size and whether it has alpha, grey or 16-bit samples); none
// where no reader knows the file's kind or its size.
std::optional<Samples> samplesOfFile(const QString& path);

} // namespace PictureMemoryNeed
