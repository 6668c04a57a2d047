/*
 * Converts between QVariant trees and property-list bytes by way of libplist nodes, and offers the
 * conversion to QSettings as a file format. Writing builds a node tree with makeNode() and
 * serialises it as XML or binary. Reading goes through value(), which checks size and shape before
 * libplist parses, and valueOfNode() then copies the tree out. QSettings reaches readSettings()
 * and writeSettings() through the format that settingsFormat() registers, while
 * dictionaryFromFile() reads a file without QSettings. The only lasting state is the reference
 * date and the registered format, each set once.
 */
#include "HVCore/Settings/PropertyList.h"

#include "HVCore/Foundation/RegularFileReading.h"
#include "HVCore/Foundation/VariantExtensions.h"
#include "HVCore/Logging/HVDebugLog.h"
#include "HVCore/Logging/HVLog.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTimeZone>

#include <plist/plist.h>

#include <cmath>
#include <limits>
#include <memory>

namespace HV::PropertyList {
namespace {

// Dates in a property list count seconds from 1 January 2001, UTC.
const QDateTime& referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}

// Freeing a node frees everything below it, so a Node may own only a root or a node not yet
// attached to a parent.
struct NodeDeleter final
{
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

// Builds the node of one value; null when the value is not a property-list
// value. The caller owns the node it gets.
plist_t makeNode(const QVariant& value)
{
    const int typeId = value.metaType().id();
    if (typeId == QMetaType::Bool)
        return plist_new_bool(value.toBool() ? 1 : 0);
    if (typeId == QMetaType::ULongLong || typeId == QMetaType::ULong) {
        const qulonglong number = value.toULongLong();
        // The XML form writes integers as signed 64-bit numbers; a larger one
        // would come back negative, so it is refused rather than corrupted.
        if (number > qulonglong(std::numeric_limits<qlonglong>::max()))
            return nullptr;
        return plist_new_uint(number);
    }
    // A negative number travels as its two's-complement bits: -1 is handed over as 2^64 - 1, and
    // the cast to qlonglong in valueOfNode() makes it -1 again.
    if (HV::Variant::isIntegerType(typeId))
        return plist_new_uint(uint64_t(value.toLongLong()));
    if (HV::Variant::isFloatingType(typeId))
        return plist_new_real(value.toDouble());
    if (typeId == QMetaType::QString)
        return plist_new_string(value.toString().toUtf8().constData());
    if (typeId == QMetaType::QByteArray) {
        const QByteArray data = value.toByteArray();
        return plist_new_data(data.constData(), uint64_t(data.size()));
    }
    if (typeId == QMetaType::QDateTime) {
        const QDateTime date = value.toDateTime();
        if (!date.isValid())
            return nullptr;
        const qint64 milliseconds = referenceDate().msecsTo(date);
        // Rounds down rather than towards zero, so the fraction is never negative. For -1500 ms
        // this gives -((1500 + 999) / 1000) = -2 seconds, and the remainder below is 500 ms, or
        // 500000 microseconds.
        const qint64 seconds = milliseconds >= 0 ? milliseconds / 1000 : -((-milliseconds + 999) / 1000);
        // The node takes 32-bit seconds, about 68 years either side of 2001; a date outside that
        // is refused instead of wrapping round.
        if (seconds < std::numeric_limits<int32_t>::min() || seconds > std::numeric_limits<int32_t>::max())
            return nullptr;
        return plist_new_date(int32_t(seconds), int32_t((milliseconds - seconds * 1000) * 1000));
    }
    if (typeId == QMetaType::QVariantList || typeId == QMetaType::QStringList) {
        // The Node owner frees the half-built array when an element is refused, so one bad element
        // refuses the whole list without a leak.
        Node array(plist_new_array());
        for (const QVariant& element : value.toList()) {
            plist_t node = makeNode(element);
            if (!node)
                return nullptr;
            // The array owns the element from here on, so it must not be freed separately.
            plist_array_append_item(array.get(), node);
        }
        return array.release();
    }
    if (typeId == QMetaType::QVariantMap || typeId == QMetaType::QVariantHash) {
        Node dictionary(plist_new_dict());
        const QVariantMap map = value.toMap();
        for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry) {
            plist_t node = makeNode(entry.value());
            if (!node)
                return nullptr;
            plist_dict_set_item(dictionary.get(), entry.key().toUtf8().constData(), node);
        }
        // Gives up ownership without freeing; the caller, or the container it attaches the node
        // to, takes over.
        return dictionary.release();
    }
    return nullptr;
}

// Copies a node and everything below it, so the tree may be freed afterwards. It recurses once per
// level without a limit of its own and relies on value() having refused deep nesting first.
QVariant valueOfNode(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        return QVariant(flag != 0);
    }
    case PLIST_UINT: {
        uint64_t number = 0;
        plist_get_uint_val(node, &number);
        // Integers come back as qlonglong whatever width they were stored from.
        return QVariant(qlonglong(number));
    }
    case PLIST_REAL: {
        double number = 0;
        plist_get_real_val(node, &number);
        return QVariant(number);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return QVariant(QString::fromUtf8(text, qsizetype(length)));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        // The explicit length keeps zero bytes inside the data.
        return QVariant(QByteArray(bytes, qsizetype(length)));
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        // Microseconds are cut to whole milliseconds. The pair -2 s and 500000 µs gives -2000 +
        // 500 = -1500 ms, the value makeNode() started from.
        return QVariant(referenceDate().addMSecs(qint64(seconds) * 1000 + microseconds / 1000));
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t count = plist_array_get_size(node);
        list.reserve(count);
        for (uint32_t index = 0; index < count; ++index)
            list.append(valueOfNode(plist_array_get_item(node, index)));
        return QVariant(list);
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        while (true) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iterator, &key, &item);
            // A null key marks the end of the dictionary.
            if (!key)
                break;
            map.insert(QString::fromUtf8(key), valueOfNode(item));
            // libplist hands out the key as a copy that the caller must free, as it must the
            // iterator below; the item still belongs to the dictionary.
            free(key);
        }
        free(iterator);
        return QVariant(map);
    }
    case PLIST_UID: {
        uint64_t number = 0;
        plist_get_uid_val(node, &number);
        return QVariant(qlonglong(number));
    }
    default:
        return QVariant();
    }
}

bool readSettings(QIODevice& device, QSettings::SettingsMap& map)
{
    // The reported size turns away a large file before any of it is read. The read then asks for
    // one byte more than allowed, so a device that yields more than it reported is noticed too.
    if (device.size() > maximumSettingsFileSize)
        return false;
    const QByteArray data = device.read(maximumSettingsFileSize + 1);
    if (data.size() > maximumSettingsFileSize)
        return false;
    // An empty file is a store that holds nothing yet.
    if (data.trimmed().isEmpty())
        return true;
    const std::optional<QVariant> root = value(data);
    // Settings need named entries, so a list or a single value at the root counts as a failed
    // read.
    if (!root || root->metaType().id() != QMetaType::QVariantMap)
        return false;
    const QVariantMap dictionary = root->toMap();
    for (auto entry = dictionary.constBegin(); entry != dictionary.constEnd(); ++entry)
        map.insert(entry.key(), entry.value());
    return true;
}

bool writeSettings(QIODevice& device, const QSettings::SettingsMap& map)
{
    QVariantMap dictionary;
    for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry) {
        // The store refuses other values before they reach the file; this
        // keeps one stray value from costing the whole file.
        if (isPropertyListValue(entry.value()))
            dictionary.insert(entry.key(), entry.value());
    }
    const std::optional<QByteArray> data = xmlData(dictionary);
    // A short write counts as failure, so QSettings learns that the file is incomplete.
    return data && device.write(*data) == data->size();
}

} // namespace

// Builds the full node tree and throws it away, so the answer always matches what xmlData() and
// binaryData() accept. The cost grows with the size of the value, and one unsuitable element deep
// inside makes the whole value unsuitable.
bool isPropertyListValue(const QVariant& value)
{
    Node node(makeNode(value));
    return node != nullptr;
}

std::optional<QByteArray> xmlData(const QVariant& value)
{
    Node node(makeNode(value));
    if (!node)
        return std::nullopt;
    char* text = nullptr;
    uint32_t length = 0;
    plist_to_xml(node.get(), &text, &length);
    if (!text)
        return std::nullopt;
    // The text is copied before libplist's own buffer is released with the matching free function.
    QByteArray data(text, qsizetype(length));
    plist_to_xml_free(text);
    return data;
}

std::optional<QByteArray> binaryData(const QVariant& value)
{
    Node node(makeNode(value));
    if (!node)
        return std::nullopt;
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node.get(), &bytes, &length);
    if (!bytes)
        return std::nullopt;
    QByteArray data(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    return data;
}

// Gives none for empty, oversized, refused or unparsable data. The upper size bound matters
// because the parser takes a 32-bit length, and the cast below would otherwise cut it.
std::optional<QVariant> value(const QByteArray& data, const ShapeLimits& limits)
{
    if (data.isEmpty() || data.size() > qsizetype(std::numeric_limits<uint32_t>::max()))
        return std::nullopt;
    // libplist reads and frees nesting recursively, and copies each shared
    // value of the binary form wherever it is referenced: a list outside the
    // limits could exhaust the stack or the memory, so it never reaches it.
    if (!isWithin(data, limits)) {
        // The settings store that decides whether logging is on is read
        // before that is decided; it reports the unreadable file itself.
        if (HVDebugLog::isLoggingDecided())
            HVLog([&] {
                return QStringLiteral("Refused a property list of %1 bytes: it nests deeper than %2 levels, holds "
                                      "more than %3 values or its binary tables do not hold together.")
                    .arg(data.size())
                    .arg(limits.maximumDepth)
                    .arg(limits.maximumValues);
            });
        return std::nullopt;
    }
    plist_t root = nullptr;
    plist_from_memory(data.constData(), uint32_t(data.size()), &root);
    if (!root)
        return std::nullopt;
    // Takes ownership at once, so the tree is freed on return, after valueOfNode() has copied it.
    Node node(root);
    return valueOfNode(node.get());
}

// The problem text is optional and is written only on failure; on success the caller's string
// stays as it was.
std::optional<QVariantMap> dictionaryFromFile(const QString& filePath, QString* problem)
{
    QByteArray data;
    try {
        data = RegularFileReading::readAll(filePath, maximumSettingsFileSize, QStringLiteral("a settings file"));
    } catch (const RegularFileReading::Error& error) {
        if (problem)
            *problem = error.errorDescription();
        return std::nullopt;
    }
    const std::optional<QVariant> root = value(data);
    if (!root || root->metaType().id() != QMetaType::QVariantMap) {
        if (problem)
            *problem = QStringLiteral("“") + filePath
                       + QStringLiteral("” holds no property list whose root is a dictionary.");
        return std::nullopt;
    }
    return root->toMap();
}

// A text means that the file must not be used as a store; none means that there is no objection.
std::optional<QString> settingsFileRefusal(const QString& filePath)
{
    try {
        RegularFileReading::check(filePath, maximumSettingsFileSize, QStringLiteral("a settings file"));
    } catch (const RegularFileReading::Error& error) {
        // A file that does not exist yet is no reason to refuse.
        if (error.kind() == RegularFileReading::Error::Kind::notFound)
            return std::nullopt;
        // A regular file that merely cannot be read is not refused here either; an unreadable path
        // that is not a regular file is.
        if (error.kind() == RegularFileReading::Error::Kind::unreadable && QFileInfo(filePath).isFile())
            return std::nullopt;
        return error.errorDescription();
    }
    return std::nullopt;
}

QSettings::Format settingsFormat()
{
    // Registered once per process, on first use: each registration takes one of the few custom
    // format slots QSettings has, so later calls must return the same format.
    static const QSettings::Format format
        = QSettings::registerFormat(QStringLiteral("plist"), readSettings, writeSettings, Qt::CaseSensitive);
    return format;
}

} // namespace HV::PropertyList
