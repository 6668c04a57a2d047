/*
 * Turns a loosely typed payload into checked settings and runs the conversion from source to
 * destination. convert() first tries the streamed route; if that declines, it reads the whole
 * picture, passes it through the adjustments, encodes it and writes it. Without a file-size limit
 * the metadata goes into the first encoding, while with one the size search runs first and the
 * metadata is added to its result. The steps share the object's members, among them
 * m_sourceMetadata and m_intermediateFile, so their order matters.
 */
#include "TalvoTools/ImageConversion/Converter.h"

#include "TalvoTools/HelperOutput.h"
#include "TalvoTools/ImageConversion/ImageConversionError.h"

#include "TalvoKit/Imaging/Filters/ImageFilterRendering.h"
#include "TalvoKit/Values/ImagePayloadKeys.h"
#include "TalvoKit/Values/ValueConversions.h"

#include <QMetaType>
#include <QFile>

#include <climits>
#include <cmath>

using TalvoKit::Internal::describe;
using TalvoKit::Internal::exactInteger;

namespace {

void print(const QString& line)
{
    HelperOutput::writeLine(line);
}

QString printedPayload(const QVariantMap& payload)
{
    return describe(QVariant(payload));
}

// A Boolean, or any number with non-zero meaning true.
bool booleanOrNumber(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (const std::optional<double> number = TalvoKit::Internal::number(value))
        return *number != 0;
    return false;
}

// An integer; a fractional number cut toward zero; a text that holds a
// decimal integer.
std::optional<qint64> lenientInteger(const QVariant& value)
{
    // A whole number is taken as it is, -3.9 becomes -3 and the text " 42 " becomes 42, while the
    // text "3.5" gives none.
    if (const std::optional<qint64> integer = exactInteger(value))
        return integer;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double number = value.toDouble();
        // The bound lies just under the largest qint64, about 9.22e18, because converting a double
        // outside that range is undefined. NaN and infinities are refused by the first test.
        if (std::isfinite(number) && std::abs(number) < 9.2e18)
            return qint64(std::trunc(number));
        return std::nullopt;
    }
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 integer = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return integer;
    }
    return std::nullopt;
}

// The size restriction, with a stored percentage outside 1 to 1999 taken as
// no scaling at all (the kit's reader would clamp it into 1 to 1000).
std::optional<Scaling> scalingFromPayload(const QVariant& value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap dictionary = value.toMap();
    // A dictionary without an integer percentage skips the range check and goes to the kit's
    // reader. With one, 1999 passes on, while 0 and 2000 drop the whole restriction, including any
    // other entries it holds.
    if (const std::optional<qint64> percentage = exactInteger(dictionary.value(QStringLiteral("ZQPercentage")))) {
        if (*percentage <= 0 || *percentage >= 2000)
            return std::nullopt;
    }
    return Scaling::fromDictionary(dictionary);
}

} // namespace

Converter::Converter(QUrl sourceURL, QUrl destinationURL, QVariantMap payload)
    : m_payload(std::move(payload)), m_destinationURL(std::move(destinationURL)), m_sourceURL(std::move(sourceURL))
{
    // From here on the settings must be read from m_payload, since the payload parameter has been
    // moved from.
    m_copyMetadata = booleanOrNumber(m_payload.value(ImagePayloadKeys::copyMetadata));
    const std::optional<qint64> format = exactInteger(m_payload.value(ImagePayloadKeys::format));
    // The range is checked before the cast, so that no other number becomes a BitmapImageFileType.
    if (!format || *format < 0 || *format > 9) {
        print(QStringLiteral("Missing file type in payload ") + printedPayload(m_payload));
        throwConversionError(ImageConversionError(ImageConversionError::Kind::invalidPayload));
    }
    m_imageFileType = BitmapImageFileType(*format);

    // A value that int cannot hold leaves the setting unset instead of being cut to some other
    // number of bits.
    if (const std::optional<qint64> bits = exactInteger(m_payload.value(ImagePayloadKeys::bitsPerSample));
        bits && *bits >= INT_MIN && *bits <= INT_MAX)
        m_bitsPerSample = int(*bits);
    m_colorReplacement = ImageColorReplacement::fromDictionary(m_payload);
    m_scaling = scalingFromPayload(m_payload.value(ImagePayloadKeys::sizeRestriction));
    if (const QVariant crop = m_payload.value(ImagePayloadKeys::crop); crop.typeId() == QMetaType::QVariantMap)
        m_crop = Crop::fromDictionary(crop.toMap());
    const QVariant filters = m_payload.value(ImagePayloadKeys::filters.rawValue);
    if (filters.typeId() == QMetaType::QVariantList) {
        for (const QVariant& element : filters.toList()) {
            // An entry that is no dictionary, or that yields no filter, is skipped without an
            // error; the remaining filters keep their order.
            if (element.typeId() != QMetaType::QVariantMap)
                continue;
            if (std::unique_ptr<ImageFilter> filter = ImageFilter::filter(element.toMap()))
                m_filters.append(std::shared_ptr<ImageFilter>(std::move(filter)));
        }
    }
    m_fileSizeRestriction = exactInteger(m_payload.value(ImagePayloadKeys::fileSizeRestriction));
    m_fileSizeRestrictionMargin =
        lenientInteger(m_payload.value(ImagePayloadKeys::fileSizeRestrictionMargin)).value_or(0);
    // Only a real Boolean is accepted here, unlike the metadata switch above, which also takes
    // numbers.
    if (const QVariant usesCompression = m_payload.value(ImagePayloadKeys::fileSizeRestrictionUsesCompression);
        usesCompression.typeId() == QMetaType::Bool)
        m_fileSizeRestrictionUsesCompression = usesCompression.toBool();
    if (const QVariant properties = m_payload.value(ImagePayloadKeys::additionalProperties);
        properties.typeId() == QMetaType::QVariantMap)
        m_properties = properties.toMap();
    if (const std::optional<qint64> transform = exactInteger(m_payload.value(ImagePayloadKeys::transform)))
        m_transform = GroupCustomizations::Transform::fromRawValue(*transform).value_or(GroupCustomizations::Transform::none);

    print(QStringLiteral("Will run Converter - ") + m_sourceURL.toString() + QStringLiteral(" -> ")
          + m_destinationURL.toString() + QStringLiteral(", payload: ") + printedPayload(m_payload));
}

QCoro::Task<> Converter::convert()
{
    // A true result means the destination is already written. On false, the code below starts
    // again from the source file.
    if (_streamsSource()) {
        auto streaming = _convertStreamed();
        if (co_await streaming)
            co_return;
    }
    Picture picture = _readSource(m_sourceURL);
    picture = _applyBitsPerSample(picture);
    picture = _applyCrop(picture);
    picture = _applyColorReplacement(picture);
    // With the flag set both scaling steps are skipped, so the picture keeps the size it was read
    // with.
    if (!m_didResizeSVG) {
        picture = _applyPercentageScaling(picture);
        picture = _applyResolutionScaling(picture);
    }
    picture = _applyTransform(picture);
    if (!m_filters.isEmpty())
        picture = Picture(applyingFilters(picture.image(), m_filters));
    // The limits are applied last because scaling, turning and filters can all change the
    // picture's size.
    picture = _applyDecoderLimits(picture);
    QByteArray data;
    // Without a file-size search the picture is encoded once, carrying the
    // metadata it gets.
    std::optional<QByteArray> withMetadata;
    bool triedWithMetadata = false;
    try {
        auto readingMetadata = _readSourceMetadata();
        co_await readingMetadata;
        // The metadata must have been read by now, or this check would always find a reason to
        // leave it out. A file-size limit rules this branch out, as the search has to find fitting
        // bytes first.
        if (!m_fileSizeRestriction && !_metadataLeftOut(m_imageFileType)) {
            triedWithMetadata = true;
            auto reencoding = _reencodedWithMetadata(picture, m_imageFileType);
            withMetadata = co_await reencoding;
        }
        // Reached when no attempt was made or when the attempt failed; a failed one thus falls
        // back to a plain encoding.
        if (!withMetadata) {
            auto encoding = _imageData(picture);
            data = co_await encoding;
        }
    } catch (...) {
        _removeIntermediateFile(m_intermediateFile);
        throw;
    }
    // Remembering the attempt, and not just its success, keeps _writeImageData from repeating an
    // encoding that has just failed.
    if (triedWithMetadata) {
        try {
            fileWriter(m_destinationURL)(withMetadata ? *withMetadata : data);
        } catch (...) {
            _removeIntermediateFile(m_intermediateFile);
            throw;
        }
        _removeIntermediateFile(m_intermediateFile);
        co_return;
    }
    // The searched bytes may be of a smaller picture than the processed one;
    // the metadata re-encoding starts from them.
    if (m_fileSizeRestriction && m_copyMetadata) {
        // If the searched bytes cannot be decoded, the processed picture is kept. Should its
        // re-encoding then exceed the limit, _writeImageData still falls back to the searched
        // bytes.
        if (std::optional<Picture> decoded = Picture::fromData(data))
            picture = *decoded;
    }
    try {
        // This also serves outputs that go without metadata and have no size limit; the reason,
        // which the check above discarded, is printed here.
        auto writing = _writeImageData(data, picture, m_imageFileType, fileWriter(m_destinationURL));
        co_await writing;
    } catch (...) {
        // The intermediate file is removed before the error is passed on, as the caller gets no
        // other chance to have it deleted here.
        _removeIntermediateFile(m_intermediateFile);
        throw;
    }
    _removeIntermediateFile(m_intermediateFile);
}

void Converter::_removeIntermediateFile(const std::optional<QUrl>& location)
{
    if (location)
        QFile::remove(location->toLocalFile());
}
