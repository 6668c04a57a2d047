/*
 * Persists the JPEG settings on top of the base's entries and turns the extension option into
 * text. JPEG2000Format inherits both persistence methods, so its dictionaries use these keys too.
 */
#include "TalvoKit/Formats/Image/JPEGFormat.h"

namespace {

const PersistenceKey<int> compressionKey(QStringLiteral("ZQJPEGCompression"));
const PersistenceKey<JPEGFormat::PathExtension> pathExtensionKey(QStringLiteral("ZQJPEGPathExtension"));

} // namespace

std::optional<QString> JPEGFormat::pathExtension() const
{
    return KitEnums::rawValue(m_pathExtensionOption);
}

PersistedDictionary JPEGFormat::dictionaryRepresentation() const
{
    PersistedDictionary dictionary = BitmapImageFormat::dictionaryRepresentation();
    PersistedValue::write(dictionary, compressionKey, m_compression);
    PersistedValue::write(dictionary, pathExtensionKey, m_pathExtensionOption);
    return dictionary;
}

void JPEGFormat::load(const PersistedDictionary& dictionary)
{
    BitmapImageFormat::load(dictionary);
    // A missing entry resets the setting to 95, the member's initial value, instead of keeping
    // what the object held before.
    setCompression(PersistedValue::read(dictionary, compressionKey).value_or(95));
    setPathExtensionOption(PersistedValue::read(dictionary, pathExtensionKey).value_or(PathExtension::jpg));
}
