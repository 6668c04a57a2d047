/*
 * Saves and restores the interlacing flag around the base's own entries.
 */
#include "TalvoKit/Formats/Image/PNGFormat.h"

namespace {

const PersistenceKey<bool> interlacedKey(QStringLiteral("ZQPNGIsInterlaced"));

} // namespace

PersistedDictionary PNGFormat::dictionaryRepresentation() const
{
    PersistedDictionary dictionary = BitmapImageFormat::dictionaryRepresentation();
    PersistedValue::write(dictionary, interlacedKey, m_isInterlaced);
    return dictionary;
}

void PNGFormat::load(const PersistedDictionary& dictionary)
{
    BitmapImageFormat::load(dictionary);
    // Without an entry the flag becomes false, so loading an older dictionary also clears a flag
    // set earlier.
    setInterlaced(PersistedValue::read(dictionary, interlacedKey).value_or(false));
}
