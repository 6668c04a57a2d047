/*
 * Turns bytes into a JSON object and back, and reads single fields with their types enforced. A
 * caller parses with objectFromData and then pulls fields through the readers; those for mandatory
 * fields share required for a missing key, and a wrong type ends in mismatch. Failures leave as
 * HelpBookError, so a returned value has already passed its check. No state is kept between calls.
 */
#include "HVCore/HelpBook/HelpBookJSON.h"

#include "HVCore/HelpBook/HelpBookError.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

namespace {

// A key that holds null counts as present here, so the caller's type check reports it as
// typeMismatch, not keyNotFound.
QJsonValue required(const QJsonObject& object, const QString& key)
{
    const auto found = object.constFind(key);
    if (found == object.constEnd())
        throw HelpBookError(HelpBookError::Kind::keyNotFound,
                            QStringLiteral("No value associated with key \"%1\".").arg(key));
    return *found;
}

[[noreturn]] void mismatch(const QString& key, const QString& expected)
{
    throw HelpBookError(HelpBookError::Kind::typeMismatch,
                        QStringLiteral("Expected %1 for key \"%2\" but found another kind of value.").arg(expected, key));
}

} // namespace

namespace HelpBookJSON {

QJsonObject objectFromData(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        throw HelpBookError(HelpBookError::Kind::dataCorrupted,
                            QStringLiteral("The data is not valid JSON: %1 at offset %2.")
                                .arg(error.errorString())
                                .arg(error.offset));
    if (!document.isObject())
        throw HelpBookError(HelpBookError::Kind::typeMismatch,
                            QStringLiteral("Expected a JSON object at the top level."));
    return document.object();
}

// Replacing in the UTF-8 bytes cannot split a character, because no multi-byte sequence contains
// the byte of "/". The text "a/b" is written as "a\/b", which a JSON parser reads back as "a/b".
QByteArray dataFromObject(const QJsonObject& object)
{
    QByteArray data = QJsonDocument(object).toJson(QJsonDocument::Compact);
    // A slash occurs only inside texts in JSON, so every one of them is
    // escaped.
    data.replace('/', QByteArrayLiteral("\\/"));
    return data;
}

QString string(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = required(object, key);
    if (!value.isString())
        mismatch(key, QStringLiteral("a string"));
    return value.toString();
}

std::optional<QString> optionalString(const QJsonObject& object, const QString& key)
{
    // value() gives Undefined for a missing key instead of failing; a present value of another
    // type still throws below.
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        mismatch(key, QStringLiteral("a string"));
    return value.toString();
}

qint64 integer(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = required(object, key);
    if (!value.isDouble())
        mismatch(key, QStringLiteral("an integer"));
    // toInteger() gives the default unless the number is whole and in range;
    // two different defaults tell that apart from a number equal to one.
    const qint64 first = value.toInteger(0);
    // For 1.5 the two calls give 0 and 1, so the number is rejected; for 0 both give 0 and for 1
    // both give 1, so those pass.
    const qint64 second = value.toInteger(1);
    if (first != second)
        throw HelpBookError(HelpBookError::Kind::dataCorrupted,
                            QStringLiteral("The number for key \"%1\" is not a whole number of the 64-bit range.").arg(key));
    return first;
}

QJsonArray array(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = required(object, key);
    if (!value.isArray())
        mismatch(key, QStringLiteral("an array"));
    return value.toArray();
}

QJsonObject object(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = required(object, key);
    if (!value.isObject())
        mismatch(key, QStringLiteral("an object"));
    return value.toObject();
}

// The key is that of the array holding the element and serves only the error text.
QJsonObject objectElement(const QJsonValue& value, const QString& key)
{
    if (!value.isObject())
        mismatch(key, QStringLiteral("an array of objects"));
    return value.toObject();
}

} // namespace HelpBookJSON
