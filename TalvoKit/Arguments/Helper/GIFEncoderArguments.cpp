/*
 * Turns a GIF conversion's settings into one command-line word and back. Writing runs from
 * encoded(), which builds a keyed map, to payload(), which serialises that map and wraps it in
 * base64; fromPayload() undoes these steps in reverse and hands the map to decoded(). The two
 * directions share the key constants, and the anonymous-namespace helpers do the type checks and
 * give each error the path of the key that caused it.
 */
#include "TalvoKit/Arguments/Helper/GIFEncoderArguments.h"

#include "TalvoKit/Values/CodingError.h"
#include "TalvoKit/Values/ValueConversions.h"

#include "HVCore/Settings/PropertyList.h"

using TalvoKit::Internal::decodedInteger;

namespace {

// These strings are the stored format and also appear in the coding paths of errors. A renamed key
// makes payloads written under the old name unreadable.
const QString trackIndexKey = QStringLiteral("trackIndex");
const QString widthKey = QStringLiteral("width");
const QString heightKey = QStringLiteral("height");
const QString fpsKey = QStringLiteral("fps");
const QString loopCountKey = QStringLiteral("loopCount");
const QString originalFileResolutionKey = QStringLiteral("originalFileResolution");
const QString cropKey = QStringLiteral("crop");
const QString timeRangeKey = QStringLiteral("timeRange");
const QString inputURLKey = QStringLiteral("inputURL");
const QString outputURLKey = QStringLiteral("outputURL");
const QString temporaryDirectoryURLKey = QStringLiteral("temporaryDirectoryURL");

QString urlText(const QUrl& url)
{
    return QString::fromUtf8(url.toEncoded());
}

// Puts the outer key in front of the inner path and keeps kind and description: an error at [a]
// inside "crop" becomes one at [crop, a].
CodingError nested(const QString& key, const CodingError& error)
{
    return CodingError(error.kind(), QStringList{key} + error.codingPath(), error.debugDescription());
}

QVariantMap decodedContainer(const QVariantMap& container, const QString& key)
{
    const auto entry = container.constFind(key);
    if (entry == container.constEnd())
        throw CodingError(CodingError::Kind::keyNotFound, {key},
                          QStringLiteral("No value associated with key \"%1\".").arg(key));
    // The type is checked before toMap(), which returns an empty map for a value it cannot
    // convert; a wrong type would then show up as missing inner keys.
    const int type = entry->typeId();
    if (type != QMetaType::QVariantMap && type != QMetaType::QVariantHash)
        throw CodingError(CodingError::Kind::typeMismatch, {key},
                          QStringLiteral("Expected to decode Dictionary but found another value instead."));
    return entry->toMap();
}

template<typename Value>
Value decodedValue(const QVariantMap& container, const QString& key)
{
    // Stays outside the try block: its errors already carry the key, and nesting them would name
    // it twice, as in [crop, crop].
    const QVariantMap inner = decodedContainer(container, key);
    try {
        return Value::decoded(inner);
    } catch (const CodingError& error) {
        throw nested(key, error);
    }
}

template<typename Value>
std::optional<Value> decodedOptionalValue(const QVariantMap& container, const QString& key)
{
    // Only an absent key reads as none. An entry that is present but holds no dictionary, a null
    // value included, still throws typeMismatch.
    if (!container.contains(key))
        return std::nullopt;
    return decodedValue<Value>(container, key);
}

QUrl decodedFileURL(const QVariantMap& container, const QString& key)
{
    const auto entry = container.constFind(key);
    if (entry == container.constEnd())
        throw CodingError(CodingError::Kind::keyNotFound, {key},
                          QStringLiteral("No value associated with key \"%1\".").arg(key));
    if (entry->typeId() != QMetaType::QString)
        throw CodingError(CodingError::Kind::typeMismatch, {key},
                          QStringLiteral("Expected to decode String but found another value instead."));
    const QUrl url = QUrl::fromEncoded(entry->toString().toUtf8(), QUrl::StrictMode);
    // The three tests catch different input: malformed text, a URL of another scheme or a bare
    // path such as "/tmp/a.gif", and a file URL that names no path.
    if (!url.isValid() || !url.isLocalFile() || url.toLocalFile().isEmpty())
        throw CodingError(CodingError::Kind::dataCorrupted, {key}, QStringLiteral("Invalid file URL string."));
    return url;
}

} // namespace

// Stores the values unchecked. The five leading integers share one type, so the compiler does not
// notice two that are swapped.
GIFEncoderArguments::GIFEncoderArguments(qint64 trackIndex, qint64 width, qint64 height, qint64 fps,
                                         qint64 loopCount, Resolution originalFileResolution,
                                         std::optional<Crop> crop, std::optional<TimeRange> timeRange,
                                         QUrl inputURL, QUrl outputURL, QUrl temporaryDirectoryURL)
    : m_trackIndex(trackIndex), m_width(width), m_height(height), m_fps(fps), m_loopCount(loopCount),
      m_originalFileResolution(originalFileResolution), m_crop(std::move(crop)), m_timeRange(std::move(timeRange)),
      m_inputURL(std::move(inputURL)), m_outputURL(std::move(outputURL)),
      m_temporaryDirectoryURL(std::move(temporaryDirectoryURL))
{
}

QVariantMap GIFEncoderArguments::encoded() const
{
    QVariantMap container;
    container.insert(trackIndexKey, m_trackIndex);
    container.insert(widthKey, m_width);
    container.insert(heightKey, m_height);
    container.insert(fpsKey, m_fps);
    container.insert(loopCountKey, m_loopCount);
    container.insert(originalFileResolutionKey, m_originalFileResolution.encoded());
    // An unset crop or time range leaves its key out instead of storing a null, which
    // decodedOptionalValue() would refuse.
    if (m_crop)
        container.insert(cropKey, m_crop->encoded());
    if (m_timeRange)
        container.insert(timeRangeKey, m_timeRange->encoded());
    container.insert(inputURLKey, urlText(m_inputURL));
    container.insert(outputURLKey, urlText(m_outputURL));
    container.insert(temporaryDirectoryURLKey, urlText(m_temporaryDirectoryURL));
    return container;
}

GIFEncoderArguments GIFEncoderArguments::decoded(const QVariantMap& container)
{
    // Reading into locals fixes the order, which the evaluation of constructor arguments would
    // not. With several bad entries, the first one read here is the one reported.
    const qint64 trackIndex = decodedInteger(container, trackIndexKey);
    const qint64 width = decodedInteger(container, widthKey);
    const qint64 height = decodedInteger(container, heightKey);
    const qint64 fps = decodedInteger(container, fpsKey);
    const qint64 loopCount = decodedInteger(container, loopCountKey);
    Resolution resolution = decodedValue<Resolution>(container, originalFileResolutionKey);
    std::optional<Crop> crop = decodedOptionalValue<Crop>(container, cropKey);
    std::optional<TimeRange> timeRange = decodedOptionalValue<TimeRange>(container, timeRangeKey);
    QUrl input = decodedFileURL(container, inputURLKey);
    QUrl output = decodedFileURL(container, outputURLKey);
    QUrl temporary = decodedFileURL(container, temporaryDirectoryURLKey);
    return GIFEncoderArguments(trackIndex, width, height, fps, loopCount, resolution, std::move(crop),
                               std::move(timeRange), std::move(input), std::move(output), std::move(temporary));
}

QString GIFEncoderArguments::payload() const
{
    // Every entry is a property-list value, so the encoding cannot fail.
    const std::optional<QByteArray> data = HV::PropertyList::binaryData(encoded());
    return QString::fromLatin1(data.value_or(QByteArray()).toBase64());
}

GIFEncoderArguments GIFEncoderArguments::fromPayload(const QString& payload)
{
    // The coding path is empty because these failures concern the whole text and not one entry.
    const auto invalid = [](const QString& description) {
        return CodingError(CodingError::Kind::invalidValue, {}, description);
    };
    // Without the abort option the decoder skips characters outside the base64 alphabet, and a
    // damaged payload could decode to other bytes.
    const QByteArray::FromBase64Result bytes =
        QByteArray::fromBase64Encoding(payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Empty text decodes without an error, hence the separate test for no bytes.
    if (!bytes || bytes.decoded.isEmpty() || payload.contains(u'\n'))
        throw invalid(QStringLiteral("The payload is not base64."));
    // The reader refuses a list beyond the standard shape limits first.
    const std::optional<QVariant> value = HV::PropertyList::value(bytes.decoded);
    if (!value || (value->typeId() != QMetaType::QVariantMap && value->typeId() != QMetaType::QVariantHash))
        throw invalid(QStringLiteral("The payload holds no property-list dictionary."));
    return decoded(value->toMap());
}
