#pragma once

#include "TalvoTools/ImageConversion/Picture.h"

#include "TalvoKit/Arguments/ArgumentBuilder.h"
#include "TalvoKit/Arguments/ImageFilters/ImageFilter.h"
#include "TalvoKit/Formats/Image/BitmapImageFileType.h"
#include "TalvoKit/Values/Crop.h"
#include "TalvoKit/Values/GroupCustomizations.h"
#include "TalvoKit/Values/ImageColorReplacement.h"
#include "TalvoKit/Values/Scaling.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The still-image conversion engine of the helper: one object per
// conversion. The constructor reads every setting from the payload once;
// convert() reads the source, applies bits per sample, crop, colour
// replacement, scaling, rotation or mirroring and the filters in that order,
// encodes the picture in the output type and writes the destination. Every
// failure is an ImageConversionError (raised through throwConversionError,
// with its lines) or the error of a step it passes on; nothing is written to
// the destination before the encoded bytes exist. Main thread.
class Converter final
{
public:
    // Throws ImageConversionError::invalidPayload, after "Missing file type
    // in payload " and the payload, when "Format" is no integer from 0 to 9;
    // every other entry falls back silently to "not set".
    Converter(QUrl sourceURL, QUrl destinationURL, QVariantMap payload);

    QCoro::Task<> convert();

    const QVariantMap& payload() const { return m_payload; }
    std::optional<int> bitsPerSample() const { return m_bitsPerSample; }
    const std::optional<ImageColorReplacement>& colorReplacement() const { return m_colorReplacement; }
    const std::optional<Crop>& crop() const { return m_crop; }
    const QUrl& destinationURL() const { return m_destinationURL; }
    bool copyMetadata() const { return m_copyMetadata; }
    std::optional<qint64> fileSizeRestriction() const { return m_fileSizeRestriction; }
    qint64 fileSizeRestrictionMargin() const { return m_fileSizeRestrictionMargin; }
    bool fileSizeRestrictionUsesCompression() const { return m_fileSizeRestrictionUsesCompression; }
    const ImageFilter::Filters& filters() const { return m_filters; }
    BitmapImageFileType imageFileType() const { return m_imageFileType; }
    const QVariantMap& properties() const { return m_properties; }
    const std::optional<Scaling>& scaling() const { return m_scaling; }
    const QUrl& sourceURL() const { return m_sourceURL; }
    GroupCustomizations::Transform transform() const { return m_transform; }

    // The adjustments, each giving its input when its setting asks for
    // nothing; a picture that cannot be made raises
    // failedToCreateBitmapImageRepresentation.
    Picture _applyBitsPerSample(const Picture& picture) const;
    Picture _applyCrop(const Picture& picture) const;
    Picture _applyColorReplacement(const Picture& picture) const;
    // A percentage from 1 to 1999 (the scaling of the pixel size); none else.
    Picture _applyPercentageScaling(const Picture& picture) const;
    Picture _applyResolutionScaling(const Picture& picture) const;
    Picture _applyTransform(const Picture& picture) const;
    Picture _resizedImage(const Picture& picture, double width, double height) const;

    // The bytes of the picture in the output type, the writer properties
    // combined with the overriding ones (an overriding entry wins).
    QCoro::Task<QByteArray> __imageData(Picture picture, QVariantMap overridingProperties);

    // Takes the final bytes and stores them; throws a file-system error.
    using Writer = std::function<void(const QByteArray&)>;
    // The atomic writer of a file: "Writing N bytes to <location>:", then
    // the bytes into a temporary file that replaces the target in one move.
    static Writer fileWriter(const QUrl& location);
    // The one place where encoded bytes reach a file: the destination and
    // the temporary PNGs of the outside encoders.
    void _writeImageData(const QByteArray& data, const Picture& picture, BitmapImageFileType fileType,
                         const Writer& writer) const;

    // The arguments as the "Will be creating" line prints them: each in
    // single quotes, a quote inside written as \', joined by blanks.
    static QString quotedArguments(const QStringList& arguments);
    // The cwebp arguments up to the files: metadata, quality, sharp YUV and
    // the size.
    QStringList webPArguments(const Picture& picture) const;
    // Deletes both files, ignoring every error.
    static void removeTemporaryFiles(const QUrl& first, const QUrl& second);

private:
    // The one road of a source into the converter.
    Picture _readSource(const QUrl& url) const;
    QCoro::Task<QByteArray> _webPData(Picture picture);
    QCoro::Task<QByteArray> _imageDataViaTask(ArgumentsInitiable taskType, Picture picture, QString formatName,
                                              QString pathExtension,
                                              std::function<QStringList(const QUrl&, const QUrl&)> argumentsBuilder);
    // The encoded picture as a PNG written to a new temporary file (the
    // outside encoders' input); its location.
    QUrl _writeTemporaryPNG(const Picture& picture) const;
    QByteArray _encoded(const Picture& picture, BitmapImageFileType fileType, const QVariantMap& properties) const;

    QVariantMap m_payload;
    std::optional<int> m_bitsPerSample;
    std::optional<ImageColorReplacement> m_colorReplacement;
    std::optional<Crop> m_crop;
    QUrl m_destinationURL;
    bool m_copyMetadata = false;
    std::optional<qint64> m_fileSizeRestriction;
    qint64 m_fileSizeRestrictionMargin = 0;
    bool m_fileSizeRestrictionUsesCompression = false;
    ImageFilter::Filters m_filters;
    BitmapImageFileType m_imageFileType = BitmapImageFileType::png;
    QVariantMap m_properties;
    std::optional<Scaling> m_scaling;
    QUrl m_sourceURL;
    GroupCustomizations::Transform m_transform;
    bool m_didResizeSVG = false;
};
