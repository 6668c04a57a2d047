/*
 * Holds the parts of typed dictionary access that do not depend on the value type: property-list
 * coding, log texts and the record of unreadable entries. The read and write templates call the
 * coding functions, which hand failures back as an error text for the log. Collectors form a stack
 * for each thread through a thread-local pointer, and note() adds to the innermost one.
 */
#include "TalvoKit/Values/PersistenceKey.h"

#include "TalvoKit/Values/CodingError.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/Settings/PropertyList.h"

#include <cstdlib>
#include <cxxabi.h>

namespace PersistenceCoding {

std::optional<QByteArray> encodeFields(const QVariantMap& fields, QString& error)
{
    // Checked field by field before writing, so that the error can name the key and kind at fault.
    // The map is ordered by key, so the first bad key in that order is reported.
    for (auto entry = fields.constBegin(); entry != fields.constEnd(); ++entry) {
        if (!HV::PropertyList::isPropertyListValue(entry.value())) {
            error = QStringLiteral("the field \"%1\" holds a value of the kind %2, which a property list cannot take")
                        .arg(entry.key(), QString::fromUtf8(entry.value().typeName()));
            return std::nullopt;
        }
    }
    std::optional<QByteArray> bytes = HV::PropertyList::binaryData(fields);
    if (!bytes)
        error = QStringLiteral("the property list could not be written");
    return bytes;
}

std::optional<QVariantMap> decodeFields(const QByteArray& bytes, QString& error)
{
    const std::optional<QVariant> root = HV::PropertyList::value(bytes);
    if (!root) {
        error = QStringLiteral("the data is not a property list");
        return std::nullopt;
    }
    if (root->metaType().id() != QMetaType::QVariantMap) {
        error = QStringLiteral("the property list does not hold a dictionary");
        return std::nullopt;
    }
    return root->toMap();
}

QString typeName(const std::type_info& type)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    QString name = QString::fromUtf8(status == 0 && demangled ? demangled : type.name());
    // The demangled buffer comes from malloc and must be freed here, after its text has been
    // copied. When demangling fails the pointer is null, which free accepts.
    std::free(demangled);
    // Keeps what follows the last "::", so "Kit::Profile" becomes "Profile".
    return name.section(QStringLiteral("::"), -1);
}

// Exceptions other than CodingError pass through to the caller; on success the error text is left
// untouched.
bool runDecoding(const std::function<void()>& decode, QString& error)
{
    try {
        decode();
        return true;
    } catch (const CodingError& failure) {
        error = failure.debugDescription();
        return false;
    }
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

namespace PersistedValue {

namespace {

thread_local UnreadableEntries* t_collector = nullptr;

} // namespace

// The initializer saves the previous collector before the body replaces it.
UnreadableEntries::UnreadableEntries() : m_outer(t_collector)
{
    t_collector = this;
}

UnreadableEntries::~UnreadableEntries()
{
    // Collectors must end in the reverse order of their creation, on the thread that made them, as
    // local variables do. The inner one's entries are not passed on to the outer one.
    t_collector = m_outer;
}

bool UnreadableEntries::isCollecting()
{
    return t_collector != nullptr;
}

void UnreadableEntries::note(const QString& key, const QString& expected, const QVariant& found, bool namesValue)
{
    if (!t_collector)
        return;
    for (const UnreadableEntry& entry : std::as_const(t_collector->m_entries)) {
        // The first note for a key wins; reading the same bad entry again adds nothing.
        if (entry.key == key)
            return;
    }
    // With namesValue, an unknown raw value 7 is given as “7” instead of "a whole number".
    const QString foundText = namesValue ? QStringLiteral("“") + found.toString() + QStringLiteral("”") : kindOf(found);
    t_collector->m_entries.append(UnreadableEntry{key, expected, foundText});
}

QString UnreadableEntries::kindOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QStringLiteral("a Boolean");
    case QMetaType::Double:
    case QMetaType::Float:
        return QStringLiteral("a number");
    case QMetaType::QString:
        return QStringLiteral("a text");
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
        return QStringLiteral("a list");
    case QMetaType::QVariantMap:
        return QStringLiteral("a dictionary");
    case QMetaType::QByteArray:
        return QStringLiteral("data");
    case QMetaType::QDateTime:
        return QStringLiteral("a date");
    default:
        if (HV::Variant::isSizedIntegerType(value.typeId()))
            return QStringLiteral("a whole number");
        return QString::fromUtf8(value.typeName());
    }
}

} // namespace PersistedValue
