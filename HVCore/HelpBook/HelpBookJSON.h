#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// Strict reading and compact writing of the help book's JSON objects. Every
// reader throws HelpBookError (dataCorrupted, keyNotFound or typeMismatch)
// when the object does not hold what the field needs.
namespace HelpBookJSON {

// The bytes as one JSON object.
QJsonObject objectFromData(const QByteArray& data);
// Compact UTF-8, with "/" in texts written "\/".
QByteArray dataFromObject(const QJsonObject& object);

QString string(const QJsonObject& object, const QString& key);
// Absent when the key is missing or null.
std::optional<QString> optionalString(const QJsonObject& object, const QString& key);
// A JSON number that is a whole number of the signed 64-bit range.
qint64 integer(const QJsonObject& object, const QString& key);
QJsonArray array(const QJsonObject& object, const QString& key);
QJsonObject object(const QJsonObject& object, const QString& key);
// An element of an array that must be an object.
QJsonObject objectElement(const QJsonValue& value, const QString& key);

} // namespace HelpBookJSON
