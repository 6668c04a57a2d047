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

// Limits on the shape of a property list that comes from outside.
struct ShapeLimits final
{
    // Arrays and dictionaries on any one path from the root.
    int maximumDepth = 64;
    // Values of the whole list, each shared value counted every time it is
    // referenced (the binary form can point to one value from many places,
    // which the parser copies).
    qint64 maximumValues = 1'000'000;
};

// The value read from data in either form; absent when the data is not a
// property list or does not keep within the limits (see isWithin()), which
// are checked first and logged when exceeded.
std::optional<QVariant> value(const QByteArray& data, const ShapeLimits& limits = ShapeLimits());

// Whether the property list in the data keeps within the limits, checked
// without parsing it: the parser reads nesting recursively and expands shared
// values, so a deeply nested or widely shared list must be refused before it
// reaches the parser. A binary form whose references loop, whose tables do
// not hold together or with a UTF-16 dictionary key holding U+0000 (which
// libplist asserts on) is outside them too. Data that is neither form passes;
// value() then refuses it.
bool isWithin(const QByteArray& data, const ShapeLimits& limits);

// The most a settings file may hold: stores and the lists given on the
// command line are refused beyond it, before they are read.
constexpr qint64 maximumSettingsFileSize = qint64(32) * 1024 * 1024;

// The root dictionary of a property-list file; absent when the file cannot
// be read (not a regular file, larger than maximumSettingsFileSize), is not a
// property list within the standard limits or its root is no dictionary.
// The reason, naming the file, goes to `problem` when one is given.
std::optional<QVariantMap> dictionaryFromFile(const QString& filePath, QString* problem = nullptr);

// Why the settings file at the path must not be opened as a store: it is
// no regular file (a FIFO would keep the reader waiting) or is larger than
// maximumSettingsFileSize. None for a file that can be read and for none.
std::optional<QString> settingsFileRefusal(const QString& filePath);

// The QSettings format that keeps each suite as an XML property list whose
// root dictionary holds every key. Registered once, on first use.
QSettings::Format settingsFormat();

} // namespace HV::PropertyList
