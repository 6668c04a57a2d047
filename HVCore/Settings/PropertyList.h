#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// Property lists as Qt values, read and written with libplist.
//
// A property-list value is held in a QVariant of one of these types:
// bool, an integer type (stored as qlonglong when read back), float or double
// (read back as double), QString, QByteArray (data), QDateTime (date),
// QVariantList or QStringList (array), QVariantMap or QVariantHash
// (dictionary). Anything else is not a property-list value.
namespace HV::PropertyList {

// True when the value and everything it holds is a property-list value.
bool isPropertyListValue(const QVariant& value);

// The value in the XML form; absent when it is not a property-list value.
std::optional<QByteArray> xmlData(const QVariant& value);

// The value in the binary form; absent when it is not a property-list value.
std::optional<QByteArray> binaryData(const QVariant& value);

// The value read from data in either form; absent when the data is not a
// property list.
std::optional<QVariant> value(const QByteArray& data);

// The root dictionary of a property-list file; absent when the file cannot
// be read, is not a property list or its root is no dictionary.
std::optional<QVariantMap> dictionaryFromFile(const QString& filePath);

// The QSettings format that keeps each suite as an XML property list whose
// root dictionary holds every key. Registered once, on first use.
QSettings::Format settingsFormat();

} // namespace HV::PropertyList
