/*
 * Saves and restores the WebP compression around the base's own entries.
 */
#include "TalvoKit/Formats/Image/WebPFormat.h"

namespace {

const PersistenceKey<int> compressionKey(QStringLiteral("ZQWebPCompression"));

} // namespace

PersistedDictionary WebPFormat::dictionaryRepresentation() const
{
    PersistedDictionary dictionary = BitmapImageFormat::dictionaryRepresentation();
    PersistedValue::write(dictionary, compressionKey, m_compression);
    return dictionary;
}

void WebPFormat::load(const PersistedDictionary& dictionary)
{
    BitmapImageFormat::load(dictionary);
    // The fallback equals the member's initial value, so a dictionary without the key gives the
    // compression of a new format.
    setCompression(PersistedValue::read(dictionary, compressionKey).value_or(90));
}
