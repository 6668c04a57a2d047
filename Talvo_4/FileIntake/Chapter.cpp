/*
 * Builds chapters, each with a fresh random identity, and hashes them over the same fields that
 * equality compares.
 */
#include "Talvo_4/FileIntake/Chapter.h"

Chapter::Chapter(std::optional<double> end, double start, QString title, QList<MetadataValue> metadata)
    : end(end), start(start), title(std::move(title)), metadata(std::move(metadata)), m_id(QUuid::createUuid())
{
}

size_t qHash(const Chapter& chapter, size_t seed)
{
    // 0 and -0 compare equal, so they hash alike.
    size_t hash = qHashMulti(seed, chapter.end.has_value(), chapter.end.value_or(0) + 0.0, chapter.start + 0.0,
                             chapter.title, chapter.id());
    // Each value's hash seeds the next, so the order of the tags counts, as it does when the lists
    // are compared.
    for (const MetadataValue& value : chapter.metadata)
        hash = qHash(value, hash);
    return hash;
}
