/*
 * Reads JSON bytes into QVariant values, writes such values back as compact JSON, and cuts JSON
 * out of script text. For reading, parse brings the bytes to UTF-8 with utf8JSON before Qt's
 * reader sees them; the templates in the header then check the type and report a mismatch to
 * logCastFailure. Callback text passes through innerJSON first. For writing, jsonString calls
 * write, which checks the top level and lets toJSON convert the value recursively. Failures travel
 * as empty optionals.
 */
#include "HVCore/Network/JSONHelper.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/Text/StringExtensions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cmath>
#include <source_location>

namespace {

// JSON in UTF-16 or UTF-32 is recognised by its byte-order mark or, without
// one, by the pattern of zero bytes in its first four bytes (the first two
// characters of JSON text are always ASCII), and converted to UTF-8.
std::optional<QByteArray> utf8JSON(const QByteArray& data)
{
    // Past the end this gives -1, which equals no byte value, so short input cannot match a mark.
    // But -1 also counts as "not 0", which is why the tests without a mark check the size as well.
    // The quint8 cast keeps bytes from 0x80 up positive.
    const auto byte = [&data](qsizetype index) { return index < data.size() ? quint8(data.at(index)) : -1; };
    std::optional<QStringConverter::Encoding> encoding;
    qsizetype markLength = 0;
    if (byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF)
        return data.mid(3);
    // The four-byte marks must be tested before the two-byte ones: the UTF-32LE mark FF FE 00 00
    // begins with the UTF-16LE mark FF FE.
    if (byte(0) == 0x00 && byte(1) == 0x00 && byte(2) == 0xFE && byte(3) == 0xFF) {
        encoding = QStringConverter::Utf32BE;
        markLength = 4;
    } else if (byte(0) == 0xFF && byte(1) == 0xFE && byte(2) == 0x00 && byte(3) == 0x00) {
        encoding = QStringConverter::Utf32LE;
        markLength = 4;
    } else if (byte(0) == 0xFE && byte(1) == 0xFF) {
        encoding = QStringConverter::Utf16BE;
        markLength = 2;
    } else if (byte(0) == 0xFF && byte(1) == 0xFE) {
        encoding = QStringConverter::Utf16LE;
        markLength = 2;
    } else if (data.size() >= 4 && byte(0) == 0 && byte(1) == 0 && byte(2) == 0 && byte(3) != 0) {
        // An opening brace in this form is 00 00 00 7B.
        encoding = QStringConverter::Utf32BE;
    } else if (data.size() >= 4 && byte(0) != 0 && byte(1) == 0 && byte(2) == 0 && byte(3) == 0) {
        encoding = QStringConverter::Utf32LE;
    } else if (data.size() >= 2 && byte(0) == 0 && byte(1) != 0) {
        // The text "{}" is 00 7B 00 7D here and 7B 00 7D 00 in the little-endian case below. Both
        // tests look at two bytes alone, so they have to follow the UTF-32 tests, whose
        // little-endian pattern also starts with a non-zero byte and a zero.
        encoding = QStringConverter::Utf16BE;
    } else if (data.size() >= 2 && byte(0) != 0 && byte(1) == 0) {
        encoding = QStringConverter::Utf16LE;
    }
    // Neither a mark nor a zero pattern: the bytes are taken for UTF-8 and left to the JSON reader
    // to judge.
    if (!encoding)
        return data;
    // Stateless makes an incomplete unit at the end an error instead of something kept for a next
    // call. The decoding runs when the result becomes a QString, so hasError has to be asked after
    // that line.
    QStringDecoder decoder(*encoding, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(data.mid(markLength));
    if (decoder.hasError())
        return std::nullopt;
    return text.toUtf8();
}

QString typeName(const QVariant& value)
{
    if (!value.isValid())
        return QStringLiteral("nil");
    return QString::fromLatin1(value.metaType().name());
}

// Objects and arrays appear as compact JSON, since QVariant has no text form for maps and would
// give an empty string.
QString describe(const QVariant& value)
{
    const QJsonValue json = QJsonValue::fromVariant(value);
    if (json.isObject())
        return QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact));
    if (json.isArray())
        return QString::fromUtf8(QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact));
    return value.toString();
}

// Without a value the conversion has failed and error says why; with one, error is empty.
struct Conversion
{
    std::optional<QJsonValue> value;
    QString error;
};

// Strict conversion to JSON: only values that have a JSON form pass (no
// dates, no bytes, no non-finite numbers).
Conversion toJSON(const QVariant& value)
{
    switch (value.typeId()) {
    // A JSON null that was parsed comes back as this type and so can be written again. An invalid
    // QVariant is something else: it ends in the default case and is refused as "nil".
    case QMetaType::Nullptr:
        return {QJsonValue(QJsonValue::Null), {}};
    case QMetaType::Bool:
        return {QJsonValue(value.toBool()), {}};
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
        return {QJsonValue(value.toLongLong()), {}};
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // QJsonValue has no unsigned 64-bit form, so these go in as double, which holds whole
        // numbers exactly up to 2^53.
        return {QJsonValue(double(value.toULongLong())), {}};
    case QMetaType::Float:
    case QMetaType::Double: {
        const double number = value.toDouble();
        // JSON has no notation for NaN or infinity, and Qt would write null in their place without
        // a word.
        if (!std::isfinite(number))
            return {std::nullopt, QStringLiteral("Invalid number value (") + value.toString() + QStringLiteral(") in JSON write")};
        return {QJsonValue(number), {}};
    }
    case QMetaType::QString:
        return {QJsonValue(value.toString()), {}};
    case QMetaType::QJsonValue:
        return {value.toJsonValue(), {}};
    case QMetaType::QJsonObject:
        return {QJsonValue(value.toJsonObject()), {}};
    case QMetaType::QJsonArray:
        return {QJsonValue(value.toJsonArray()), {}};
    case QMetaType::QStringList:
        return {QJsonValue(QJsonArray::fromStringList(value.toStringList())), {}};
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant& element : value.toList()) {
            // The first element that fails ends the whole conversion, and its reason is handed up
            // unchanged through every level of nesting.
            Conversion converted = toJSON(element);
            if (!converted.value)
                return converted;
            array.append(*converted.value);
        }
        return {QJsonValue(array), {}};
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QJsonObject object;
        // One of these two containers stays empty, so both loops below can run without asking
        // which type came in.
        const QVariantMap map = value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
        const QVariantHash hash = value.typeId() == QMetaType::QVariantHash ? value.toHash() : QVariantHash();
        // Here an empty result means success; a filled one is the failure to pass on.
        const auto add = [&object](const QString& key, const QVariant& element) -> std::optional<Conversion> {
            Conversion converted = toJSON(element);
            if (!converted.value)
                return converted;
            object.insert(key, *converted.value);
            return std::nullopt;
        };
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (std::optional<Conversion> failure = add(it.key(), it.value()))
                return *failure;
        }
        for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
            if (std::optional<Conversion> failure = add(it.key(), it.value()))
                return *failure;
        }
        return {QJsonValue(object), {}};
    }
    default:
        return {std::nullopt, QStringLiteral("Invalid type in JSON write (") + typeName(value) + QLatin1Char(')')};
    }
}

} // namespace

std::optional<QVariant> JSONHelper::parse(const QByteArray& data)
{
    // The JSON reader accepts only an object or an array at the top level.
    const std::optional<QByteArray> utf8 = utf8JSON(data);
    QJsonParseError error;
    const QJsonDocument document = utf8 ? QJsonDocument::fromJson(*utf8, &error) : QJsonDocument();
    // The missing UTF-8 text is tested first, because in that case no parser ran and error says
    // nothing about the input.
    if (!utf8 || error.error != QJsonParseError::NoError || document.isNull()) {
        // Taken before the lambda, so that the frames are those of this call and sender can find
        // who asked for the parse.
        const std::vector<void*> frames = HVCaptureCallStack();
        HVLogAs("object(ofType:from:)", [&] {
            const std::optional<QString> text = HV::String::fromData(data);
            return QStringLiteral("Failed to parse JSON. Sender: ") + sender(frames) + QStringLiteral(", value: ")
                   + text.value_or(QStringLiteral("nil"));
        });
        return std::nullopt;
    }
    // A document that got this far is not null, so whatever is not an object is an array.
    if (document.isObject())
        return QVariant(document.object().toVariantMap());
    return QVariant(document.array().toVariantList());
}

void JSONHelper::logCastFailure(const QVariant& parsed, const QString& targetName, const std::vector<void*>& frames)
{
    HVLogAs("object(ofType:from:)", [&] {
        return QStringLiteral("Failed to cast JSON of type ") + typeName(parsed) + QStringLiteral(" to ") + targetName
               + QStringLiteral(". Sender: ") + sender(frames) + QStringLiteral(", value: ") + describe(parsed)
               + QLatin1Char('.');
    });
}

std::optional<QString> JSONHelper::innerJSON(const QString& callback)
{
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral(R"(^[\w\.\$]*\((?P<JSON>.*)\))"),
                           QRegularExpression::UseUnicodePropertiesOption),
        QRegularExpression(QStringLiteral(R"(/\*-secure-\s*(?P<JSON>{.*}))"),
                           QRegularExpression::UseUnicodePropertiesOption),
        QRegularExpression(QStringLiteral(R"(^\w+=(?P<JSON>{.*}))"), QRegularExpression::UseUnicodePropertiesOption),
    };
    const QString trimmed = callback.trimmed();
    for (const QRegularExpression& pattern : patterns) {
        if (!pattern.isValid())
            continue;
        const QRegularExpressionMatch match = pattern.match(trimmed);
        if (match.hasMatch())
            return match.captured(QStringLiteral("JSON"));
    }
    // Bare text such as '{"a":1}' fits none of the patterns and is taken whole. Only the outer
    // braces are looked at; parse decides whether the inside is JSON.
    if (callback.startsWith(QLatin1Char('{')) && callback.endsWith(QLatin1Char('}')))
        return callback;
    HVLogAs("object(ofType:fromCallback:)",
          [&] { return QStringLiteral("No inner JSON in callback string ") + callback; });
    return std::nullopt;
}

JSONHelper::WriteResult JSONHelper::write(const QVariant& value)
{
    // Lets in just the types that toJSON turns into an object or an array, which the two-way
    // choice below relies on. A plain number such as 5 is refused here, though it is allowed as an
    // element.
    if (value.typeId() != QMetaType::QVariantMap && value.typeId() != QMetaType::QVariantHash
        && value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList
        && value.typeId() != QMetaType::QJsonObject && value.typeId() != QMetaType::QJsonArray)
        return {std::nullopt, QStringLiteral("Invalid top-level type in JSON write (") + typeName(value) + QLatin1Char(')')};
    const Conversion converted = toJSON(value);
    if (!converted.value)
        return {std::nullopt, converted.error};
    const QJsonDocument document = converted.value->isObject() ? QJsonDocument(converted.value->toObject())
                                                               : QJsonDocument(converted.value->toArray());
    return {document.toJson(QJsonDocument::Compact), {}};
}

std::optional<QString> JSONHelper::jsonString(const QVariant& value)
{
    // write keeps silent about failures, so the log entry is made here; code that calls write
    // directly must report the reason itself.
    const WriteResult result = write(value);
    if (!result.data) {
        HVLogAs("jsonString(from:)", [&] {
            return QStringLiteral("Failed to convert ") + typeName(value) + QStringLiteral(" to JSON: ")
                   + result.errorDescription + QLatin1Char('.');
        });
        return std::nullopt;
    }
    return HV::String::fromData(*result.data);
}

QString JSONHelper::sender(const std::vector<void*>& frames)
{
    // The capture leaves out its own frame: the first is the helper's.
    const QStringList lines = HVStacktraceLines(frames);
    // Frames that carry no function name (local symbols) cannot be told
    // apart and are passed over.
    for (const QString& line : lines) {
        // Walks outward from the innermost frame. Lines that name the helper, its templates
        // included, are skipped, so the first line left is taken for the caller. A caller whose
        // own name contains "JSONHelper", in any case, is skipped too.
        if (!line.contains(QLatin1String("JSONHelper"), Qt::CaseInsensitive)
            && !line.contains(QLatin1String("(+0x")))
            return line;
    }
    return QStringLiteral("unknown");
}
