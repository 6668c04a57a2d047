#include "TalvoKit/Formats/Image/HEICFormat.h"

namespace {

const PersistenceKey<int> compressionKey(QStringLiteral("ZQHEICCompression"));
const PersistenceKey<HEICFormat::PathExtension> pathExtensionKey(QStringLiteral("ZQHEICPathExtension"));
// Older dictionaries kept the extension under the compression's key, in
// place of the compression.
const PersistenceKey<HEICFormat::PathExtension> olderPathExtensionKey(QStringLiteral("ZQHEICCompression"));

} // namespace

std::optional<QString> HEICFormat::pathExtension() const
{
    return KitEnums::rawValue(m_pathExtensionOption);
}

PersistedDictionary HEICFormat::dictionaryRepresentation() const
{
    PersistedDictionary dictionary = BitmapImageFormat::dictionaryRepresentation();
    PersistedValue::write(dictionary, compressionKey, m_compression);
    PersistedValue::write(dictionary, pathExtensionKey, m_pathExtensionOption);
    return dictionary;
}

void HEICFormat::load(const PersistedDictionary& dictionary)
{
    BitmapImageFormat::load(dictionary);
    // The older form is told by the text under the compression's key, so
    // that neither form counts as an entry that cannot be read.
    const bool isOlderForm = dictionary.value(compressionKey.rawValue).typeId() == QMetaType::QString;
    setCompression(isOlderForm ? 90 : PersistedValue::read(dictionary, compressionKey).value_or(90));
    std::optional<PathExtension> option = PersistedValue::read(dictionary, pathExtensionKey);
    if (!option && isOlderForm)
        option = PersistedValue::read(dictionary, olderPathExtensionKey);
    setPathExtensionOption(option.value_or(PathExtension::heif));
}
