/*
 * Carries what the image filters share: numbers held beside a table that describes them, a
 * dictionary form, value hashes and the building of the platform operation. parameters() is the
 * common source for saving and hashing, so a subclass that overrides it changes both, and must
 * override restoreParameters() to match. Reading back starts in filter(), which finds the class by
 * its type ID in the registry and lets that class make the object from the dictionary. Failures on
 * these paths are logged and reported as null, none or false.
 */
#include "TalvoKit/Arguments/ImageFilters/ImageFilter.h"

#include "TalvoKit/Arguments/ImageFilters/ImageFilterRegistry.h"
#include "TalvoKit/Bundle+TalvoKit.h"

#include "HVCore/Foundation/DictionaryExtensions.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

#include <QDebug>
#include <QRandomGenerator>
#include <QStringList>

#include <bit>

namespace {

// The seed of every hasher of this run.
std::uint64_t runSeed()
{
    // Drawn once per process, so equal content hashes alike throughout a run but differently in
    // the next one; the hashes must not be saved.
    static const std::uint64_t seed = QRandomGenerator::system()->generate64();
    return seed;
}

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// The UUID of a 36-character text in groups of 8, 4, 4, 4 and 12
// hexadecimal digits (either case); none for any other text.
std::optional<QUuid> uuidFromText(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    // QUuid::fromString() also reads the form in braces, which has 38 characters; the length test
    // turns it away.
    if (text.size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    // A failed parse yields the null UUID, which is also the proper result for the all-zero text,
    // so only the text tells the two apart.
    if (id.isNull() && text != QStringLiteral("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return id;
}

} // namespace

QString ImageFilterClass::filterName() const
{
    return Localized(QString::fromUtf8(m_filterNameKey), HV::Bundle::talvoKit());
}

ImageFilter::Hasher::Hasher() : m_state(runSeed()) {}

// The state is rotated and multiplied with each value, so the order of the values counts. Unsigned
// overflow simply wraps, and as the multiplier is odd, no two states are merged by the
// multiplication.
void ImageFilter::Hasher::mix(std::uint64_t value)
{
    m_state = (std::rotl(m_state, 27) ^ value) * 0x9E3779B97F4A7C15ULL;
}

// The length goes in first to mark where texts end: "ab", "c" mixes the lengths 2 and 1, but "a",
// "bc" mixes 1 and 2.
void ImageFilter::Hasher::combine(const QString& text)
{
    mix(std::uint64_t(text.size()));
    mix(qHash(text, size_t(m_state)));
}

void ImageFilter::Hasher::combine(double value)
{
    // -0.0 equals 0.0 but has other bits; it is replaced by 0.0 so that equal numbers hash alike.
    mix(std::bit_cast<std::uint64_t>(value == 0.0 ? 0.0 : value));
}

// Spreads the high bits into the low ones, which hash tables often use to pick a bucket. It works
// on a copy, so the hasher can go on combining afterwards.
std::size_t ImageFilter::Hasher::finalize() const
{
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return std::size_t(z ^ (z >> 31));
}

// Each new filter gets a fresh ID and its defaults. From here on m_numbers runs parallel to the
// parameter table: entry n of one belongs to entry n of the other.
ImageFilter::ImageFilter(const char* operationName, std::span<const NumberParameter> numbers)
    : m_id(QUuid::createUuid()), m_operationName(operationName), m_numberParameters(numbers)
{
    for (const NumberParameter& parameter : numbers)
        m_numbers.push_back(parameter.defaultValue);
}

ImageFilter::~ImageFilter() = default;

std::optional<PlatformImageFilter> ImageFilter::createFilter() const
{
    QList<PlatformImageFilter::Input> inputs;
    for (std::size_t index = 0; index < m_numberParameters.size(); ++index) {
        // A parameter without an input key is left out; its class passes the value on in its own
        // createFilter().
        if (const char* inputKey = m_numberParameters[index].inputKey)
            inputs.append({QString::fromLatin1(inputKey), m_numbers[index]});
    }
    return makeFilter(QString::fromLatin1(m_operationName ? m_operationName : ""), inputs);
}

QList<ImageFilter::Parameter> ImageFilter::parameters() const
{
    QList<Parameter> result;
    for (std::size_t index = 0; index < m_numberParameters.size(); ++index)
        result.append({QString::fromLatin1(m_numberParameters[index].key), m_numbers[index]});
    return result;
}

// Overwrites every number, so no default survives a missing key, and emits no changed(). The keys
// must be those parameters() writes.
void ImageFilter::restoreParameters(const PersistedDictionary& dictionary)
{
    for (std::size_t index = 0; index < m_numberParameters.size(); ++index)
        m_numbers[index] = readNumber(dictionary, QString::fromLatin1(m_numberParameters[index].key));
}

// "id" and "filterTypeID" share one level with the parameters, so no parameter may use either as
// its key.
PersistedDictionary ImageFilter::dictionaryRepresentation() const
{
    PersistedDictionary dictionary;
    dictionary.insert(QStringLiteral("id"), uuidText(m_id));
    dictionary.insert(QStringLiteral("filterTypeID"), filterTypeID());
    for (const Parameter& parameter : parameters())
        dictionary.insert(parameter.key, parameter.value);
    return dictionary;
}

// The ID stays out: two filters of one type with the same parameters hash alike even though their
// IDs differ.
void ImageFilter::hash(Hasher& hasher) const
{
    hasher.combine(filterTypeID());
    for (const Parameter& parameter : parameters()) {
        if (parameter.value.typeId() == QMetaType::QString)
            hasher.combine(parameter.value.toString());
        else
            hasher.combine(parameter.value.toDouble());
    }
}

std::size_t ImageFilter::valueHash() const
{
    Hasher hasher;
    hash(hasher);
    return hasher.finalize();
}

// One hasher runs through the whole list, so the order of the filters counts. The pointers must
// not be null.
std::size_t ImageFilter::valueHash(const Filters& filters)
{
    Hasher hasher;
    for (const std::shared_ptr<ImageFilter>& filter : filters)
        filter->hash(hasher);
    return hasher.finalize();
}

// The type ID must be stored as a string, and the first registered class with exactly that ID
// makes the filter. The result is null when the ID is missing or unknown.
std::unique_ptr<ImageFilter> ImageFilter::filter(const PersistedDictionary& dictionary)
{
    const QVariant identifier = dictionary.value(QStringLiteral("filterTypeID"));
    if (identifier.typeId() != QMetaType::QString) {
        HVLog([&] { return QStringLiteral("No filter type ID in ") + printed(dictionary); });
        return nullptr;
    }
    const QString filterTypeID = identifier.toString();
    for (const ImageFilterClass* filterClass : ImageFilterRegistry::shared().availableFilters) {
        if (filterClass->filterTypeID() == filterTypeID)
            return filterClass->make(dictionary);
    }
    HVLog([&] { return QStringLiteral("No filter with ID ") + filterTypeID; });
    return nullptr;
}

QString ImageFilter::printed(const PersistedDictionary& dictionary)
{
    QStringList entries;
    for (auto entry = dictionary.constBegin(); entry != dictionary.constEnd(); ++entry) {
        QString value;
        // Plain values print as their text; lists, maps and whatever has no text form go through
        // QDebug. An entry "radius" of 10 gives "[radius: 10]".
        if (entry.value().canConvert<QString>() && entry.value().typeId() != QMetaType::QVariantList
            && entry.value().typeId() != QMetaType::QVariantMap)
            value = entry.value().toString();
        else
            QDebug(&value).nospace().noquote() << entry.value();
        entries.append(entry.key() + QStringLiteral(": ") + value);
    }
    return QLatin1Char('[') + entries.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// On failure the ID drawn by the constructor stays in place and the caller learns of it from the
// result.
bool ImageFilter::restoreIdentity(const PersistedDictionary& dictionary)
{
    const std::optional<QUuid> id = uuidFromText(dictionary.value(QStringLiteral("id")));
    if (!id) {
        HVLog([&] { return QStringLiteral("No ID in: ") + printed(dictionary); });
        return false;
    }
    m_id = *id;
    return true;
}

double ImageFilter::readNumber(const PersistedDictionary& dictionary, const QString& key)
{
    return HV::Dictionary::doubleForKey(dictionary, key);
}

// The index must lie within the class's parameter table. An equal value is dropped without a
// signal, whereas NaN, which never equals itself, is stored and announced each time.
void ImageFilter::setNumber(std::size_t index, double value)
{
    if (m_numbers[index] == value)
        return;
    m_numbers[index] = value;
    Q_EMIT changed();
}

// The name is looked up first, and inputs are set only on an operation that exists; an unknown
// name is logged and gives none.
std::optional<PlatformImageFilter> ImageFilter::makeFilter(const QString& name,
                                                           const QList<PlatformImageFilter::Input>& inputs)
{
    std::optional<PlatformImageFilter> filter = PlatformImageFilter::named(name);
    if (!filter) {
        HVLog([&] { return QStringLiteral("Failed to create ") + name + QLatin1Char('.'); });
        return std::nullopt;
    }
    for (const PlatformImageFilter::Input& input : inputs)
        filter->setValue(input.key, input.value);
    return filter;
}
