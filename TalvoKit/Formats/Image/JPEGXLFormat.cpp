/*
 * Turns the JPEG XL settings into text for the helper payload and persists them as whole numbers.
 * The distance stays in tenths everywhere except in the payload.
 */
#include "TalvoKit/Formats/Image/JPEGXLFormat.h"

namespace {

const PersistenceKey<int> distanceKey(QStringLiteral("Distance"));
const PersistenceKey<int> effortKey(QStringLiteral("Effort"));

} // namespace

QVariantMap JPEGXLFormat::additionalPayloadEntries() const
{
    // QString::number() ignores the locale, so the separator is a point. It drops a zero fraction,
    // which the next step restores: 15 gives "1.5", but 10 gives "1" and then "1.0".
    QString distance = QString::number(double(m_distance) / 10.0, 'g', 15);
    if (!distance.contains(QLatin1Char('.')))
        distance += QStringLiteral(".0");
    return {{QStringLiteral("JXLDistance"), distance}, {QStringLiteral("JXLEffort"), QString::number(m_effort)}};
}

PersistedDictionary JPEGXLFormat::dictionaryRepresentation() const
{
    PersistedDictionary dictionary = BitmapImageFormat::dictionaryRepresentation();
    PersistedValue::write(dictionary, distanceKey, m_distance);
    PersistedValue::write(dictionary, effortKey, m_effort);
    return dictionary;
}

void JPEGXLFormat::load(const PersistedDictionary& dictionary)
{
    BitmapImageFormat::load(dictionary);
    setDistance(PersistedValue::read(dictionary, distanceKey).value_or(10));
    setEffort(PersistedValue::read(dictionary, effortKey).value_or(7));
}
