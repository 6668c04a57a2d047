#include "HVCore/Foundation/DictionaryExtensions.h"

#include "HVCore/Foundation/VariantExtensions.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Text/String+Markup.h"
#include "HVCore/Text/StringProtocol+Numbers.h"

#include <QDebug>

#include <cmath>
#include <limits>

namespace HV::Dictionary {

namespace {

enum class Kind { boolean, integer, floating, text, array, dictionary, other };

Kind kind(const QVariant& value)
{
    const int typeId = value.typeId();
    if (Variant::isIntegerType(typeId))
        return Kind::integer;
    if (Variant::isFloatingType(typeId))
        return Kind::floating;
    switch (typeId) {
    case QMetaType::Bool:
        return Kind::boolean;
    case QMetaType::QString:
        return Kind::text;
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return Kind::array;
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return Kind::dictionary;
    default:
        return Kind::other;
    }
}

// A double truncated toward zero into the 64-bit range; NaN gives 0.
qint64 truncated(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

qint64 integerOfNumber(const QVariant& value)
{
    if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong) {
        const qulonglong unsignedValue = value.toULongLong();
        return unsignedValue > qulonglong(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                               : qint64(unsignedValue);
    }
    return value.toLongLong();
}

// Gives the alternatives of one component: "(a|b)" lists them, anything
// else is the only one.
QStringList alternatives(const QString& component)
{
    if (component.size() >= 2 && component.startsWith(QLatin1Char('(')) && component.endsWith(QLatin1Char(')')))
        return component.mid(1, component.size() - 2).split(QLatin1Char('|'));
    return {component};
}

QString quotedList(const QStringList& texts)
{
    QStringList quoted;
    for (const QString& text : texts)
        quoted.append(QLatin1Char('"') + text + QLatin1Char('"'));
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

std::optional<QVariant> valueInDictionary(const QVariant& current, const QStringList& keys)
{
    if (current.typeId() == QMetaType::QVariantHash) {
        const QVariantHash dictionary = current.toHash();
        for (const QString& key : keys) {
            if (const auto found = dictionary.constFind(key); found != dictionary.constEnd())
                return found.value();
        }
        return std::nullopt;
    }
    const QVariantMap dictionary = current.toMap();
    for (const QString& key : keys) {
        if (const auto found = dictionary.constFind(key); found != dictionary.constEnd())
            return found.value();
    }
    return std::nullopt;
}

std::optional<QVariant> valueInArray(const QVariant& current, const QStringList& indexTexts)
{
    QList<qint64> indexes;
    for (const QString& text : indexTexts) {
        const auto index = HV::StringProtocol::wholeIntegerValue(text);
        if (!index) {
            HVLog([&] {
                return QStringLiteral("Dictionary.objectForKeyPath(): Indexes ") + quotedList(indexTexts)
                       + QStringLiteral(" cannot be applied on an array!");
            });
            return std::nullopt;
        }
        indexes.append(*index);
    }
    const QVariantList array = current.toList();
    for (const qint64 index : indexes) {
        if (index == -1) {
            if (array.isEmpty())
                return std::nullopt;
            return array.last();
        }
        if (index >= 0 && index < array.size())
            return array.at(qsizetype(index));
    }
    HVLog([&] {
        QStringList written;
        for (const qint64 index : indexes)
            written.append(QString::number(index));
        return QStringLiteral("None of the indexes [") + written.join(QStringLiteral(", "))
               + QStringLiteral("] can be applied on array of ") + QString::number(array.size())
               + QStringLiteral(" elements.");
    });
    return std::nullopt;
}

std::optional<QVariant> walk(const QVariant& root, const QString& keyPath)
{
    QStringView trimmed(keyPath);
    auto isBracket = [](QChar character) { return character == QLatin1Char('[') || character == QLatin1Char(']'); };
    while (!trimmed.isEmpty() && isBracket(trimmed.front()))
        trimmed = trimmed.mid(1);
    while (!trimmed.isEmpty() && isBracket(trimmed.back()))
        trimmed.chop(1);
    const QStringList components = trimmed.toString().split(QStringLiteral("]["));

    std::optional<QVariant> current = root;
    for (const QString& component : components) {
        const QStringList keys = alternatives(component);
        if (!current)
            return std::nullopt;
        switch (kind(*current)) {
        case Kind::dictionary:
            current = valueInDictionary(*current, keys);
            break;
        case Kind::array:
            current = valueInArray(*current, keys);
            break;
        default:
            return std::nullopt;
        }
    }
    return current;
}

// Percent-encoded for a query string: letters, digits and -._~!$'()*,;=?@
// stay. Text that cannot be encoded (broken UTF-16) is used unchanged.
QString percentEncoded(const QString& text)
{
    if (!QStringView(text).isValidUtf16())
        return text;
    return HV::String::encodingIllegalURLCharacters(text);
}

bool hasTextForm(const QVariant& value)
{
    switch (kind(value)) {
    case Kind::boolean:
    case Kind::integer:
    case Kind::floating:
    case Kind::text:
        return true;
    case Kind::array:
    case Kind::dictionary:
        return false;
    case Kind::other:
        break;
    }
    switch (value.typeId()) {
    case QMetaType::QUrl:
    case QMetaType::QUuid:
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QChar:
        return true;
    default:
        return false;
    }
}

QString genericRendering(const QVariant& value)
{
    QString rendering;
    QDebug(&rendering).nospace() << value;
    return rendering;
}

} // namespace

bool booleanValue(const QVariant& value)
{
    switch (kind(value)) {
    case Kind::boolean:
        return value.toBool();
    case Kind::integer:
        return integerOfNumber(value) != 0;
    case Kind::floating:
        return value.toDouble() != 0.0;
    default:
        return false;
    }
}

qint64 integerValue(const QVariant& value)
{
    switch (kind(value)) {
    case Kind::boolean:
        return value.toBool() ? 1 : 0;
    case Kind::integer:
        return integerOfNumber(value);
    case Kind::floating:
        return truncated(value.toDouble());
    case Kind::text:
        return HV::StringProtocol::integerValue(value.toString());
    default:
        return 0;
    }
}

double doubleValue(const QVariant& value)
{
    switch (kind(value)) {
    case Kind::boolean:
        return value.toBool() ? 1.0 : 0.0;
    case Kind::integer:
        return value.typeId() == QMetaType::ULongLong ? double(value.toULongLong()) : double(value.toLongLong());
    case Kind::floating:
        return value.toDouble();
    case Kind::text:
        return HV::StringProtocol::doubleValue(value.toString());
    default:
        return 0.0;
    }
}

std::optional<QVariant> valueForKeyPath(const QVariantMap& dictionary, const QString& keyPath)
{
    return walk(QVariant(dictionary), keyPath);
}

std::optional<QVariant> valueForKeyPath(const QVariantHash& dictionary, const QString& keyPath)
{
    return walk(QVariant(dictionary), keyPath);
}

bool booleanForKeyPath(const QVariantMap& dictionary, const QString& keyPath)
{
    const auto value = valueForKeyPath(dictionary, keyPath);
    return value ? booleanValue(*value) : false;
}

qint64 integerForKeyPath(const QVariantMap& dictionary, const QString& keyPath)
{
    const auto value = valueForKeyPath(dictionary, keyPath);
    return value ? integerValue(*value) : 0;
}

double doubleForKeyPath(const QVariantMap& dictionary, const QString& keyPath)
{
    const auto value = valueForKeyPath(dictionary, keyPath);
    return value ? doubleValue(*value) : 0.0;
}

std::optional<QString> stringForKeyPath(const QVariantMap& dictionary, const QString& keyPath)
{
    const auto value = valueForKeyPath(dictionary, keyPath);
    return value ? Internal::valueOfType<QString>(*value) : std::nullopt;
}

std::optional<QVariantMap> dictionaryForKeyPath(const QVariantMap& dictionary, const QString& keyPath)
{
    const auto value = valueForKeyPath(dictionary, keyPath);
    return value ? Internal::valueOfType<QVariantMap>(*value) : std::nullopt;
}

std::optional<QList<QVariantMap>> arrayOfDictionariesForKeyPath(const QVariantMap& dictionary,
                                                               const QString& keyPath)
{
    return firstNonNilValueForKeyPaths<QList<QVariantMap>>(dictionary, {keyPath});
}

std::optional<QVariant> firstNonNilValueForKeyPaths(const QVariantMap& dictionary, const QStringList& keyPaths)
{
    return firstNonNilValueForKeyPaths<QVariant>(dictionary, keyPaths);
}

std::optional<QString> firstNonNilStringForKeyPaths(const QVariantMap& dictionary, const QStringList& keyPaths)
{
    return firstNonNilValueForKeyPaths<QString>(dictionary, keyPaths);
}

namespace Internal {

QString textForm(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (hasTextForm(value))
        return value.toString();
    return genericRendering(value);
}

QString urlQueryString(const QList<std::pair<QString, QVariant>>& entries)
{
    QStringList pairs;
    for (const auto& [key, value] : entries) {
        const QString encodedKey = percentEncoded(key);
        if (kind(value) == Kind::array) {
            const QVariantList items = value.toList();
            if (std::all_of(items.begin(), items.end(), hasTextForm)) {
                for (const QVariant& item : items)
                    pairs.append(encodedKey + QStringLiteral("[]=") + percentEncoded(textForm(item)));
                continue;
            }
        }
        if (hasTextForm(value))
            pairs.append(encodedKey + QLatin1Char('=') + percentEncoded(textForm(value)));
        else
            pairs.append(encodedKey + QLatin1Char('=')
                         + percentEncoded(QStringLiteral("INVALID VALUE-") + genericRendering(value)));
    }
    return pairs.join(QLatin1Char('&'));
}

} // namespace Internal

} // namespace HV::Dictionary
