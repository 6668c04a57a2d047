/*
 * Turns loosely typed variants into values of the type their tag key demands, and back into the
 * form that is written to a file. make() either converts the input to the key's one stored type or
 * gives nothing, so a value it returns always fits its key. A date also keeps the formatter that
 * parsed it, and writableValue() uses that same pattern again. Equality and hashing share
 * storedType() and must be changed together.
 */
#include "TalvoKit/Metadata/MetadataValue.h"

#include "HVCore/Foundation/VariantExtensions.h"

#include <QMetaType>

#include <limits>

namespace {

// Gives nothing for a variant that is not of an integer type; numeric text goes through
// integerOfText() instead.
std::optional<qint64> integerOf(const QVariant& value)
{
    if (!HV::Variant::isSizedIntegerType(value.typeId()))
        return std::nullopt;
    if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong) {
        const qulonglong unsignedValue = value.toULongLong();
        // A larger unsigned number would turn negative in the cast: 9223372036854775808 is
        // refused, 9223372036854775807 passes.
        if (unsignedValue > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(unsignedValue);
    }
    return value.toLongLong();
}

// An optional sign and at least one ASCII digit, nothing else, in range.
std::optional<qint64> integerOfText(const QString& text)
{
    qsizetype index = 0;
    if (index < text.size() && (text[index] == u'+' || text[index] == u'-'))
        ++index;
    if (index == text.size())
        return std::nullopt;
    // Checked by hand because toLongLong() would also accept surrounding spaces. "+7" gives 7 and
    // "-7" gives -7, while "7 ", "3/12" and a lone "-" give nothing.
    for (qsizetype digit = index; digit < text.size(); ++digit) {
        if (text[digit] < u'0' || text[digit] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const QString digits = text[0] == u'+' ? text.mid(1) : text;
    const qint64 result = digits.toLongLong(&ok, 10);
    // Fails here only for digits beyond the 64-bit range.
    if (!ok)
        return std::nullopt;
    return result;
}

bool isText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}

// An empty variant list counts as a text list; a single element that is not text disqualifies the
// whole list.
bool isTextList(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList)
        return true;
    if (value.typeId() != QMetaType::QVariantList)
        return false;
    const QVariantList list = value.toList();
    for (const QVariant& element : list) {
        if (!isText(element))
            return false;
    }
    return true;
}

// The variant type that make() stores for each value type. operator== and qHash() take any other
// type as a value that does not fit its key, so a change in make() has to be repeated here.
QMetaType::Type storedType(MetadataTagKey::ValueType type)
{
    switch (type) {
    case MetadataTagKey::ValueType::integer:
        return QMetaType::LongLong;
    case MetadataTagKey::ValueType::string:
    case MetadataTagKey::ValueType::multilineString:
        return QMetaType::QString;
    case MetadataTagKey::ValueType::stringArray:
        return QMetaType::QStringList;
    case MetadataTagKey::ValueType::date:
        return QMetaType::QDateTime;
    case MetadataTagKey::ValueType::imageData:
        return QMetaType::QByteArray;
    }
    return QMetaType::UnknownType;
}

} // namespace

// The order matters twice: make() keeps the first formatter that can parse the text, and the first
// entry is also the pattern for dates that have no formatter. Values hold plain pointers to these
// statics, which stay valid because they live until the process ends.
const QList<const MetadataDateFormatter*>& MetadataValue::dateFormatters()
{
    static const MetadataDateFormatter withMilliseconds(QStringLiteral("yyyy:MM:dd HH:mm:ss.SSSZZZZZ"));
    static const MetadataDateFormatter withZone(QStringLiteral("yyyy:MM:dd HH:mm:ssZZZZZ"));
    static const MetadataDateFormatter withLetterZ(QStringLiteral("yyyy:MM:dd HH:mm:ss'Z'"));
    static const MetadataDateFormatter withoutZone(QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    static const MetadataDateFormatter withDashes(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    static const QList<const MetadataDateFormatter*> formatters{&withMilliseconds, &withZone, &withLetterZ,
                                                                 &withoutZone, &withDashes};
    return formatters;
}

// Stores the variant unchecked; make() converts it beforehand.
MetadataValue::MetadataValue(const MetadataTagKey& key, QVariant value, const MetadataDateFormatter* dateFormatter)
    : m_key(key), m_value(std::move(value)), m_dateFormatter(dateFormatter), m_id(QUuid::createUuid())
{
}

// Starting value for a tag that has none yet. Text starts as the tag's display name and a date as
// the current moment. An integer keeps an invalid variant, which marks it as not filled in instead
// of as zero.
MetadataValue::MetadataValue(const MetadataTagKey& key) : m_key(key), m_id(QUuid::createUuid())
{
    switch (key.valueType()) {
    case MetadataTagKey::ValueType::integer:
        break;
    case MetadataTagKey::ValueType::string:
    case MetadataTagKey::ValueType::multilineString:
        m_value = key.localizedName();
        break;
    case MetadataTagKey::ValueType::stringArray:
        m_value = QStringList();
        break;
    case MetadataTagKey::ValueType::date:
        m_value = QDateTime::currentDateTime();
        m_dateFormatter = dateFormatters().first();
        break;
    case MetadataTagKey::ValueType::imageData:
        m_value = QByteArray();
        break;
    }
}

std::optional<MetadataValue> MetadataValue::make(const MetadataTagKey& key, const QVariant& value)
{
    switch (key.valueType()) {
    case MetadataTagKey::ValueType::string:
    case MetadataTagKey::ValueType::multilineString:
        if (isText(value))
            return MetadataValue(key, value.toString(), nullptr);
        // Tags of text type may arrive as numbers, such as a title 1984, which becomes "1984".
        if (const auto integer = integerOf(value))
            return MetadataValue(key, QString::number(*integer), nullptr);
        return std::nullopt;
    case MetadataTagKey::ValueType::stringArray:
        if (isTextList(value))
            return MetadataValue(key, value.toStringList(), nullptr);
        if (isText(value)) {
            // Undoes the ", " join of writableValue(): "Ann, Bob" gives "Ann" and "Bob". Empty
            // pieces are kept, so "Ann,,Bob" gives three elements.
            QStringList pieces = value.toString().split(u',');
            for (QString& piece : pieces)
                piece = piece.trimmed();
            return MetadataValue(key, pieces, nullptr);
        }
        return std::nullopt;
    case MetadataTagKey::ValueType::integer:
        if (const auto integer = integerOf(value))
            return MetadataValue(key, QVariant::fromValue(*integer), nullptr);
        if (isText(value)) {
            if (const auto integer = integerOfText(value.toString()))
                return MetadataValue(key, QVariant::fromValue(*integer), nullptr);
        }
        return std::nullopt;
    case MetadataTagKey::ValueType::imageData: {
        if (value.typeId() == QMetaType::QByteArray)
            return MetadataValue(key, value.toByteArray(), nullptr);
        if (!isText(value))
            return std::nullopt;
        QString text = value.toString();
        // The prefix is optional and seven characters long; writableValue() puts it back.
        if (text.startsWith(QLatin1String("base64:")))
            text = text.mid(7);
        // Characters beyond Latin-1 become "?", which is no base64 letter.
        const auto decoded = QByteArray::fromBase64Encoding(
            text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        // With the abort flag, one bad character refuses the whole text instead of being skipped,
        // so no damaged image is stored.
        if (!decoded)
            return std::nullopt;
        return MetadataValue(key, *decoded, nullptr);
    }
    case MetadataTagKey::ValueType::date:
        if (!isText(value))
            return std::nullopt;
        for (const MetadataDateFormatter* formatter : dateFormatters()) {
            if (const auto date = formatter->date(value.toString()))
                return MetadataValue(key, *date, formatter);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

QVariant MetadataValue::writableValue() const
{
    switch (m_key.valueType()) {
    case MetadataTagKey::ValueType::integer:
        // An empty number gives an invalid variant, so that it is not written as 0.
        return isEmptyNumber() ? QVariant() : QVariant::fromValue(integerValue());
    case MetadataTagKey::ValueType::string:
    case MetadataTagKey::ValueType::multilineString:
        return stringValue();
    case MetadataTagKey::ValueType::stringArray:
        return stringArrayValue().join(QStringLiteral(", "));
    case MetadataTagKey::ValueType::date:
        return (m_dateFormatter ? m_dateFormatter : dateFormatters().first())->text(dateValue());
    case MetadataTagKey::ValueType::imageData:
        return QString(QStringLiteral("base64:") + QString::fromLatin1(dataValue().toBase64()));
    }
    return QVariant();
}

bool MetadataValue::operator==(const MetadataValue& other) const
{
    if (!(m_key == other.m_key))
        return false;
    const int type = storedType(m_key.valueType());
    const bool leftFits = m_value.typeId() == type;
    const bool rightFits = other.m_value.typeId() == type;
    // Two values that both fail to fit their key are equal whatever they hold; one that fits never
    // equals one that does not.
    if (!leftFits || !rightFits)
        return leftFits == rightFits;
    // Compares the moment, not its notation: 12:00 at +02:00 equals 10:00 UTC. Neither the
    // formatter nor the id counts in equality.
    if (type == QMetaType::QDateTime)
        return m_value.toDateTime().toMSecsSinceEpoch() == other.m_value.toDateTime().toMSecsSinceEpoch();
    return m_value == other.m_value;
}

size_t qHash(const MetadataValue& value, size_t seed)
{
    seed = qHash(value.key(), seed);
    const int type = storedType(value.key().valueType());
    // Values that do not fit are all equal under one key, so their content must stay out of the
    // hash.
    if (value.value().typeId() != type)
        return qHashMulti(seed, quint8(0));
    seed = qHashMulti(seed, quint8(1));
    switch (value.key().valueType()) {
    case MetadataTagKey::ValueType::integer:
        return qHash(value.integerValue(), seed);
    case MetadataTagKey::ValueType::string:
    case MetadataTagKey::ValueType::multilineString:
        return qHash(value.stringValue(), seed);
    case MetadataTagKey::ValueType::stringArray: {
        const QStringList list = value.stringArrayValue();
        // The element count goes in first, to help tell lists of different lengths apart.
        seed = qHash(list.size(), seed);
        for (const QString& element : list)
            seed = qHash(element, seed);
        return seed;
    }
    case MetadataTagKey::ValueType::date:
        // Uses milliseconds since the epoch as operator== does; otherwise equal moments in
        // different zones could hash differently.
        return qHash(value.dateValue().toMSecsSinceEpoch(), seed);
    case MetadataTagKey::ValueType::imageData:
        return qHash(value.dataValue(), seed);
    }
    return seed;
}
