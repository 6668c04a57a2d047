#pragma once

#include "TalvoTools/ImageConversion/ImageMetadata.h"
#include "TalvoTools/ImageConversion/Picture.h"

#include "TalvoKit/Arguments/ArgumentBuilder.h"
#include "TalvoKit/Arguments/ImageFilters/ImageFilter.h"
#include "TalvoKit/Formats/Image/BitmapImageFileType.h"
#include "TalvoKit/Values/Crop.h"
#include "TalvoKit/Values/GroupCustomizations.h"
#include "TalvoKit/Values/ImageColorReplacement.h"
#include "TalvoKit/Values/Resolution.h"
#include "TalvoKit/Values/Scaling.h"

#include <QByteArray>
#include <QSizeF>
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
    // The most an SVG drawing may hold; a larger one is refused by its size
    // before any reader takes it.
    static constexpr qint64 maximumDrawingSize = qint64(64) * 1024 * 1024;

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
    // The picture made small enough for its output's coders: HEIC and AVIF
    // at most PictureLimits::heifSide a side and heifPixels (after a warning
    // line).
    Picture _applyDecoderLimits(const Picture& picture) const;
    // Resized; a size whose samples would pass the memory budget of one
    // conversion is scaled down to fit it first (after a warning line).
    Picture _resizedImage(const Picture& picture, double width, double height) const;

    // The bytes of the picture in the output type, the writer properties
    // combined with the overriding ones (an overriding entry wins).
    QCoro::Task<QByteArray> __imageData(Picture picture, QVariantMap overridingProperties);
    // The encoding of the finished picture: once without a file-size
    // restriction, else through the search by compression (HEIC, JPEG and
    // JPEG 2000 when compression is asked for) or by scaling.
    QCoro::Task<QByteArray> _imageData(Picture picture);
    // Lowers the compression factor by bisection over whole percentages
    // until the data fits; leaves the chosen factor in the properties.
    // Raises internalInconsistency when not even the lowest factor fits.
    QCoro::Task<QByteArray> _imageDataByCompression(Picture picture, qint64 maximumByteCount);
    // Shrinks the picture by bisection over a scale factor until the data
    // fits; raises internalInconsistency when no size fits.
    QCoro::Task<QByteArray> _imageDataByScaling(Picture picture, qint64 maximumByteCount);
    // The scaling search's first scale: the square root of the limit over
    // the size, kept within 0.05 to 0.95.
    static double firstScale(qint64 dataSize, qint64 maximumByteCount);

    // Takes the final bytes and stores them; throws a file-system error.
    using Writer = std::function<void(const QByteArray&)>;
    // The atomic writer of a file: "Writing N bytes to <location>:", then
    // the bytes into a temporary file that replaces the target in one move.
    static Writer fileWriter(const QUrl& location);
    // The one place where encoded bytes reach a file: the destination and
    // the temporary PNGs of the outside encoders. With metadata copying on,
    // a JPEG, PNG or TIFF is re-encoded carrying the source's metadata
    // (without its orientation); every other case, and every failure of the
    // metadata path, writes the bytes as they are. Only the writer throws.
    // A TIFF's EXIF goes in with exiftool (best effort).
    QCoro::Task<> _writeImageData(QByteArray data, Picture picture, BitmapImageFileType fileType, Writer writer) const;

    // The bytes into a temporary file that replaces the target in one move;
    // throws a file-system error.
    static void writeAtomically(const QUrl& location, const QByteArray& data);
    // The size an SVG document's XML gives: its root's viewBox, else its
    // width and height attributes (their leading numbers). Raises
    // svgInvalidViewBox or svgMissingSizeInformation.
    static QSizeF svgDocumentSize(const QString& text);

    // The arguments as the "Will be creating" line prints them: each in
    // single quotes, a quote inside written as \', joined by blanks.
    static QString quotedArguments(const QStringList& arguments);
    // The cwebp arguments up to the files: metadata, quality, sharp YUV and
    // the size.
    QStringList webPArguments(const Picture& picture) const;
    // Deletes both files, ignoring every error.
    static void removeTemporaryFiles(const QUrl& first, const QUrl& second);

private:
    // The one road of a source into the converter: a PDF's page rendered
    // into an intermediate PNG, an SVG drawing through libvips (or, when
    // it refuses the drawing, QtSvg at the size its XML gives), an SFW
    // picture rebuilt into a temporary JPEG, any other
    // picture as libvips or LibRaw read it.
    Picture _readSource(const QUrl& url);
    // The picture libvips or LibRaw reads; failedToReadInputFile after its
    // line when neither does, and the message naming the source the file
    // stands for (an intermediate file stands for the source).
    static Picture _readPicture(const QUrl& url, const QUrl& source);
    // The page "PDFPage" at 72 × "PDFMagnification" dots per inch, turned
    // by the page's rotation and drawn on white, written to a new temporary
    // PNG that the helper deletes on exit.
    QUrl _createPNGFromPDF() const;
    Picture _pictureFromSVG();
    // The size a pre-rendering of the drawing takes (a percentage above
    // 100 or an up-or-down fit that enlarges); none for every other
    // scaling.
    std::optional<Resolution> _svgPreRenderingTarget(const Picture& picture) const;
    // Whether data of the size meets the file-size restriction: below it or
    // within its margin.
    bool _meetsFileSizeRestriction(qint64 size) const;
    // Whether the source goes from its file into the encoder line by line:
    // a picture file (no PDF, SVG or SFW) with nothing to change on the way
    // (no bits per sample, crop, colour replacement, scaling, turning,
    // filters or file-size search), into a PNG, JPEG or TIFF.
    bool _streamsSource() const;
    // The conversion of such a source, encoded once (with the source's
    // metadata when the output carries it) and written; false, with nothing
    // written, when libvips does not stream the file or its one encoding
    // fails, and the whole picture is to be read instead.
    QCoro::Task<bool> _convertStreamed();
    // Why an output of the type goes without the source's metadata (an
    // empty text for a case that prints no line); none when it carries it.
    std::optional<QString> _metadataLeftOut(BitmapImageFileType fileType) const;
    // The source's metadata re-encoded with the picture; none (after its
    // line, where the case has one) when the bytes are to be written as
    // they are.
    QCoro::Task<std::optional<QByteArray>> _reencodedWithMetadata(Picture picture, BitmapImageFileType fileType) const;
    // Reads the source's metadata once, before the encoding, into
    // m_sourceMetadata (without its orientation) when an output of the type
    // can carry it; none when metadata copying is off, the source is a PDF
    // or holds no metadata that libvips or exiftool read.
    QCoro::Task<> _readSourceMetadata();
    // The metadata of a HEIC output: the source's, and for a NEF original
    // its XMP sidecar's properties merged in (after "Checking external
    // metadata file.").
    std::optional<ImageMetadata> _heicMetadata() const;
    // Deletes the file when there is one, ignoring every error.
    static void _removeIntermediateFile(const std::optional<QUrl>& location);
    QCoro::Task<QByteArray> _webPData(Picture picture);
    QCoro::Task<QByteArray> _imageDataViaTask(ArgumentsInitiable taskType, Picture picture, QString formatName,
                                              QString pathExtension,
                                              std::function<QStringList(const QUrl&, const QUrl&)> argumentsBuilder);
    // The encoded picture as a PNG written to a new temporary file (the
    // outside encoders' input); its location.
    QCoro::Task<QUrl> _writeTemporaryPNG(Picture picture) const;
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
    // The source rendered or rebuilt into a file of its own, when the
    // source preparation made one.
    std::optional<QUrl> m_intermediateFile;
    // The source's metadata without its orientation, read by
    // _readSourceMetadata().
    std::optional<ImageMetadata> m_sourceMetadata;
};
