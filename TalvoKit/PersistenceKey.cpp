/*
 * Converts a flat map of coding fields to binary property list bytes and back with libplist.
 * encodeFields() makes one node per field through nodeFor() and gives up at the first kind it
 * cannot store; decodeFields() accepts binary or XML and reads each entry through valueOf(). Both
 * report failure as an empty optional with the reason in error, which the two log functions can
 * put into a message.
 */
#include "TalvoKit/PersistenceKey.h"

#include "HVCore/HVLog.h"

#include <plist/plist.h>

#include <cstdlib>
#include <memory>

namespace {

// Frees a whole tree, so it belongs on root nodes only; a node inside a dictionary is freed with
// that dictionary.
struct PlistDeleter final
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistNode = std::unique_ptr<void, PlistDeleter>;

// A new node for a coding field; null for a kind a coding dictionary does
// not hold.
plist_t nodeFor(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    // For example, -1 is stored as 18446744073709551615, and valueOf() casts it back to -1.
    case QMetaType::UShort:
        // Integers are stored as their 64-bit pattern, as the format does.
        return plist_new_uint(uint64_t(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(value.toDouble());
    case QMetaType::QString: {
        const QByteArray text = value.toString().toUtf8();
        return plist_new_string(text.constData());
    }
    default:
        return nullptr;
    }
}

// The counterpart of nodeFor(), with wider types: whatever integer type went in comes back as
// qint64, and a float comes back as double. Kinds that nodeFor() never makes, such as arrays,
// dates and nested dictionaries, give none.
std::optional<QVariant> valueOf(plist_t node)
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
        return QVariant(qint64(number));
    }
    case PLIST_REAL: {
        double number = 0;
        plist_get_real_val(node, &number);
        return QVariant(number);
    }
    case PLIST_STRING: {
        char* text = nullptr;
        plist_get_string_val(node, &text);
        QString result = QString::fromUtf8(text);
        // libplist hands out a copy of the text that the caller must free.
        std::free(text);
        return QVariant(result);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

namespace PersistenceCoding {

std::optional<QByteArray> encodeFields(const QVariantMap& fields, QString& error)
{
    PlistNode dictionary(plist_new_dict());
    for (auto entry = fields.constBegin(); entry != fields.constEnd(); ++entry) {
        plist_t node = nodeFor(entry.value());
        if (node == nullptr) {
            error = QStringLiteral("the field \"%1\" holds a value of the kind %2, which a property list cannot take")
                        .arg(entry.key(), QString::fromUtf8(entry.value().typeName()));
            return std::nullopt;
        }
        // The dictionary takes ownership of the node here, so the node needs no PlistNode of its
        // own. On the early return above, the dictionary frees the nodes it has already taken.
        plist_dict_set_item(dictionary.get(), entry.key().toUtf8().constData(), node);
    }
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(dictionary.get(), &bytes, &length);
    if (bytes == nullptr) {
        error = QStringLiteral("the property list could not be written");
        return std::nullopt;
    }
    // QByteArray makes its own copy, so libplist's buffer can be freed right after.
    QByteArray result(bytes, qsizetype(length));
    std::free(bytes);
    return result;
}

std::optional<QVariantMap> decodeFields(const QByteArray& bytes, QString& error)
{
    plist_t root = nullptr;
    // Binary lists start with "bplist"; other non-empty data is tried as XML. Empty data reaches
    // neither parser, so root stays null and is reported below as no property list.
    if (bytes.startsWith("bplist"))
        plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &root);
    else if (!bytes.isEmpty())
        plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &root);
    PlistNode owner(root);
    if (root == nullptr) {
        error = QStringLiteral("the data is not a property list");
        return std::nullopt;
    }
    if (plist_get_node_type(root) != PLIST_DICT) {
        error = QStringLiteral("the property list does not hold a dictionary");
        return std::nullopt;
    }
    QVariantMap fields;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(root, &iterator);
    while (iterator != nullptr) {
        char* key = nullptr;
        plist_t node = nullptr;
        plist_dict_next_item(root, iterator, &key, &node);
        // A null key marks the end of the dictionary. Otherwise the key is a copy to be freed,
        // while the node still belongs to root.
        if (key == nullptr)
            break;
        const QString name = QString::fromUtf8(key);
        std::free(key);
        // An entry of an unsupported kind is skipped without an error, so to the caller it looks
        // like a field that was never stored.
        if (std::optional<QVariant> value = valueOf(node))
            fields.insert(name, *value);
    }
    std::free(iterator);
    return fields;
}

void logEncodingFailure(const QString& typeName, const QString& key, const QString& error)
{
    HVLog([&] { return QStringLiteral("Failed to encode ") + typeName + QStringLiteral(" under key ") + key
                       + QStringLiteral(" - ") + error; });
}

void logDecodingFailure(const QString& typeName, const QString& key, const QString& error)
{
    HVLog([&] { return QStringLiteral("Failed to decode ") + typeName + QStringLiteral(" under key ") + key
                       + QStringLiteral(" - ") + error; });
}

} // namespace PersistenceCoding
