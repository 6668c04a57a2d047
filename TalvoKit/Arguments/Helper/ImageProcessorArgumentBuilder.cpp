/*
 * Turns an output format, a group's customizations and the first input into payload entries, and
 * estimates the memory the same conversion needs. Both entries() and memoryNeed() prefer the
 * group's scaling to the format's and pass it through sizeRestriction() with the picture's own
 * resolution, so the estimate follows the restriction that is written; a change to that choice in
 * one has to be made in the other. No state is kept between calls. The map in entries() grows by
 * successive inserts, whose order decides which value stays under a shared key.
 */
#include "TalvoKit/Arguments/Helper/ImageProcessorArgumentBuilder.h"

#include "TalvoKit/Arguments/Helper/PictureMemoryNeed.h"

#include "TalvoKit/Media/PDFFile.h"
#include "TalvoKit/Media/PictureFile.h"
#include "TalvoKit/Values/ImagePayloadKeys.h"

namespace {

Scaling maximumFrame(const Resolution& maximum)
{
    return Scaling::resolution(ResolutionScaling(maximum.width(), maximum.height(),
                                                 ResolutionScaling::ScaleOptions::scaleDownToFit,
                                                 ResolutionScaling::Color::black()));
}

// The size a scaling gives the picture.
Resolution scaledSize(const Scaling& scaling, const Resolution& pictureSize)
{
    if (const std::optional<qint64> percentage = scaling.percentage())
        return pictureSize * (double(*percentage) / 100.0);
    // A scaling without a percentage must hold a frame here, since it is dereferenced. With a
    // percentage of 50, a picture of 4000 x 3000 has already returned as 2000 x 1500.
    const ResolutionScaling frame = *scaling.resolutionScaling();
    const Resolution box(frame.width(), frame.height());
    switch (frame.scaleOptions()) {
    case ResolutionScaling::ScaleOptions::scaleDownToFit:
        return pictureSize.fitting(box, false);
    case ResolutionScaling::ScaleOptions::scaleUpOrDownToFit:
        return pictureSize.fitting(box, true);
    // Both fixed kinds give the whole box, whatever the picture's proportions.
    case ResolutionScaling::ScaleOptions::fixed:
    case ResolutionScaling::ScaleOptions::fixedWithLetterBox:
        break;
    }
    return box;
}

// The size the helper scales its decoded picture to by the scaling it is
// written: a percentage of 1 to 1999, a frame with a side; others leave it.
Resolution helperScaledSize(const Scaling& scaling, const Resolution& decoded)
{
    if (const std::optional<qint64> percentage = scaling.percentage())
        return *percentage >= 1 && *percentage <= 1999 ? scaledSize(scaling, decoded) : decoded;
    const std::optional<ResolutionScaling> frame = scaling.resolutionScaling();
    // Has to come before scaledSize(), which dereferences the frame.
    if (!frame || (frame->width() == 0 && frame->height() == 0))
        return decoded;
    return scaledSize(scaling, decoded);
}

// An entry replaces one already in the payload under the same key.
void merge(QVariantMap& payload, const QVariantMap& entries)
{
    for (auto entry = entries.constBegin(); entry != entries.constEnd(); ++entry)
        payload.insert(entry.key(), entry.value());
}

} // namespace

namespace ImagePayload {

std::optional<Scaling> sizeRestriction(const std::optional<Scaling>& requested, const std::optional<Resolution>& maximum,
                                       const Resolution& pictureSize)
{
    if (!maximum)
        return requested;
    if (requested) {
        const Resolution size = scaledSize(*requested, pictureSize);
        // Both sides must stay below the maximum; equal counts as reaching it. With a maximum of
        // 1920 x 1080 and a picture of 4000 x 3000, 25 percent (1000 x 750) is kept, while 50
        // percent (2000 x 1500) gives way to the maximum's frame.
        if (size.width() < maximum->width() && size.height() < maximum->height())
            return requested;
        return maximumFrame(*maximum);
    }
    if (pictureSize.width() >= maximum->width() || pictureSize.height() >= maximum->height())
        return maximumFrame(*maximum);
    return std::nullopt;
}

QVariantMap entries(const BitmapImageFormat& format, const GroupCustomizations& customizations, const MediaFile& first)
{
    QVariantMap payload;
    // The cast gives null for an input of another kind, which gets no size, crop or colour entry
    // from this block.
    if (const auto* picture = qobject_cast<const PictureFile*>(&first)) {
        const std::optional<Scaling> requested = customizations.scaling ? customizations.scaling : format.scaling();
        if (const std::optional<Scaling> scaling =
                sizeRestriction(requested, format.maximumResolution(), picture->resolution()))
            payload.insert(ImagePayloadKeys::sizeRestriction, scaling->dictionaryRepresentation());
        if (const std::optional<Crop>& crop = picture->crop())
            payload.insert(ImagePayloadKeys::crop, crop->dictionaryRepresentation());
        if (const std::optional<ImageColorReplacement>& replacement = picture->colorReplacement())
            merge(payload, replacement->dictionaryRepresentation());
    }
    // The group's limit goes before the format's, but the compression flag and the margin below
    // come from the format in either case.
    const std::optional<qint64> limit = customizations.fileSizeRestriction
                                            ? customizations.fileSizeRestriction
                                            : std::optional<qint64>(format.fileSizeRestriction());
    if (limit) {
        // A limit of 500 is written as 500000; the margin is multiplied alike.
        payload.insert(ImagePayloadKeys::fileSizeRestriction, *limit * 1000);
        payload.insert(ImagePayloadKeys::fileSizeRestrictionUsesCompression, format.fileSizeRestrictionUsesCompression());
        payload.insert(ImagePayloadKeys::fileSizeRestrictionMargin, qint64(format.fileSizeRestrictionMargin()) * 1000);
    }
    if (const std::optional<QVariantMap> properties = format.additionalProperties())
        payload.insert(ImagePayloadKeys::additionalProperties, *properties);
    // Without a bit depth in the format, the key is cleared of what the colour replacement's
    // entries may have put there.
    if (const std::optional<int> bits = format.bitsPerSample())
        payload.insert(ImagePayloadKeys::bitsPerSample, *bits);
    else
        payload.remove(ImagePayloadKeys::bitsPerSample);
    payload.insert(ImagePayloadKeys::transform, customizations.transform.rawValue());
    if (const auto* pdf = qobject_cast<const PDFFile*>(&first))
        merge(payload, pdf->additionalPayloadData);
    // Merged last, so the format's own entries win over everything above, the transform and the
    // PDF's entries included.
    merge(payload, format.additionalPayloadEntries());
    return payload;
}

std::optional<qint64> memoryNeed(const BitmapImageFormat& format, const GroupCustomizations& customizations,
                                 const MediaFile& first)
{
    const auto* picture = qobject_cast<const PictureFile*>(&first);
    std::optional<PictureMemoryNeed::Samples> samples = PictureMemoryNeed::samplesOfFile(first.url().toLocalFile());
    if (!samples) {
        if (!picture || picture->resolution().width() <= 0 || picture->resolution().height() <= 0)
            return std::nullopt;
        // Bands, bytes per sample and file size keep their defaults (3, 1 and 0); a file size of 0
        // makes the estimate use the costlier encoder rate.
        samples = PictureMemoryNeed::Samples{qint64(picture->resolution().width()),
                                             qint64(picture->resolution().height())};
    }
    const BitmapImageFileType type = format.bitmapFileFormat();
    const QSize decoded = PictureMemoryNeed::decodedSize(*samples);
    Resolution scaled(decoded.width(), decoded.height());
    // The scaling the payload gives the helper (entries()), on the picture
    // as the helper decodes it.
    if (picture) {
        const std::optional<Scaling> requested = customizations.scaling ? customizations.scaling : format.scaling();
        // The restriction is chosen by the picture's full resolution, as in entries(), but applied
        // to the decoded size: 20000 x 20000 with three one-byte bands decodes at 10565 x 10565,
        // so 50 percent gives about 5282 a side, not 10000.
        if (const std::optional<Scaling> scaling =
                sizeRestriction(requested, format.maximumResolution(), picture->resolution()))
            scaled = helperScaledSize(*scaling, scaled);
    }
    return PictureMemoryNeed::bytes(*samples, scaled, type);
}

} // namespace ImagePayload
