#pragma once

#include "TalvoKit/Arguments/Helper/ImageProcessorArgumentBuilderBase.h"
#include "TalvoKit/Formats/Image/BitmapImageFormat.h"
#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Values/GroupCustomizations.h"
#include "TalvoKit/Values/ImagePayloadKeys.h"
#include "TalvoKit/Values/Resolution.h"
#include "TalvoKit/Values/Scaling.h"

#include <QVariantList>
#include <QVariantMap>

#include <optional>

// The pieces of the still-image payload that need no preset.
namespace ImagePayload {

// The scaling written as "SizeRestriction": the requested scaling (the
// group's, else the format's) unless the size it gives reaches the format's
// maximum in width or height, where the maximum itself (black letter box,
// scale down to fit) takes its place; without a request, the maximum when
// the picture reaches it; else none.
std::optional<Scaling> sizeRestriction(const std::optional<Scaling>& requested, const std::optional<Resolution>& maximum,
                                       const Resolution& pictureSize);

// Every payload entry that the output format, the group's customizations and
// the first input give (all but "Filters" and "CopyMetadata"), in the order
// in which later entries replace earlier ones.
QVariantMap entries(const BitmapImageFormat& format, const GroupCustomizations& customizations, const MediaFile& first);

// The memory a conversion of the picture to the format needs
// (PictureMemoryNeed): by the samples its header gives, else by its
// measured size, and by the size its encoder gets, after the scaling and
// size limit the payload gives the helper (sizeRestriction) and the
// helper's own limits; none for a file of no known size.
std::optional<qint64> memoryNeed(const BitmapImageFormat& format, const GroupCustomizations& customizations,
                                 const MediaFile& first);

} // namespace ImagePayload

// The still-image conversion of the helper ("imageConversion", or
// "pngDataURI" for the PNG data-URI preset): the first input's path, the
// destination and the payload of the output format, the filter chain, size,
// crop, colour replacement, file-size limit, transform and the format's own
// entries. PresetType has imageFormat(), filters() and copyMetadata().
template<typename PresetType>
class ImageProcessorArgumentBuilder final : public ImageProcessorArgumentBuilderBase<MediaFile, PresetType>
{
public:
    using Base = ImageProcessorArgumentBuilderBase<MediaFile, PresetType>;

    ImageProcessorArgumentBuilder(PresetType& preset, typename Base::Files files, GroupCustomizations customizations,
                                  QUrl destinationURL,
                                  TalvoToolsConversion::Action action = TalvoToolsConversion::Action::imageConversion)
        : Base(preset, std::move(files), std::move(customizations), std::move(destinationURL)), m_action(action)
    {
    }

    TalvoToolsConversion::Action action() const override { return m_action; }

    QVariantMap buildPayload() override
    {
        BitmapImageFormat& format = this->preset().imageFormat();
        QVariantMap payload{{ImagePayloadKeys::format, qint64(format.bitmapFileFormat())},
                            {ImagePayloadKeys::copyMetadata, this->preset().copyMetadata()}};
        QVariantList filters;
        for (const auto& filter : this->preset().filters())
            filters.append(filter->dictionaryRepresentation());
        payload.insert(ImagePayloadKeys::filters.rawValue, filters);
        const QVariantMap entries = ImagePayload::entries(format, this->customizations(), *this->files().constFirst());
        for (auto entry = entries.constBegin(); entry != entries.constEnd(); ++entry)
            payload.insert(entry.key(), entry.value());
        return payload;
    }

    // The picture's need for its output's encoder (PictureMemoryNeed).
    std::optional<qint64> memoryNeed() const override
    {
        if (this->files().isEmpty())
            return std::nullopt;
        return ImagePayload::memoryNeed(this->preset().imageFormat(), this->customizations(), *this->files().constFirst());
    }

private:
    TalvoToolsConversion::Action m_action;
};
