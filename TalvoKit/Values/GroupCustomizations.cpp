/*
 * Converts a group's customizations to and from their stored dictionary, builds FFmpeg filter
 * texts from them, and supplies equality and hashing. Reading insists on a feature list, then
 * takes the other entries one by one, so a bad number costs only its own setting. Writing uses the
 * same keys and leaves out absent optionals. The filter methods look at the stored numbers alone
 * and do not consult featureSet, so removing a feature there does not silence its filter.
 * maximumMuxingQueueSize counts for equality and hashing but is lost in a round trip through the
 * dictionary.
 */
#include "TalvoKit/Values/GroupCustomizations.h"

#include "HVCore/Foundation/DictionaryExtensions.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"
#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Values/ValueConversions.h"

#include <cstdlib>

using namespace TalvoKit::Internal;

namespace {

// A missing key reaches exactInteger as an invalid variant, so absent and mistyped entries take
// the same path.
std::optional<qint64> integerEntry(const QVariantMap& dictionary, const QString& key)
{
    return exactInteger(dictionary.value(key));
}

// Leaves the key out for an absent value, which keeps "not set" distinct from a stored 0.
void insertIfPresent(QVariantMap& dictionary, const QString& key, const std::optional<qint64>& value)
{
    if (value)
        dictionary.insert(key, *value);
}

} // namespace

// featureFromRawValue searches this list, so a feature added to the enum but not here could be
// written to a dictionary and would be dropped on reading.
QList<GroupCustomizations::Feature> GroupCustomizations::allFeatures()
{
    return {Feature::audioBitrate,        Feature::audioVolumeAdjustment, Feature::bitrate,
            Feature::fileSizeRestriction, Feature::generateChapters,      Feature::maxBitrate,
            Feature::sizeRestriction,     Feature::speedAdjustment,       Feature::stitching,
            Feature::transform};
}

// These texts are what "featureSet" stores, and the hash of a feature is built from them. Changing
// one makes dictionaries saved earlier lose that feature, because fromDictionary skips names it
// does not know.
QString GroupCustomizations::rawValue(Feature feature)
{
    switch (feature) {
    case Feature::audioBitrate:
        return QStringLiteral("audioBitrate");
    case Feature::audioVolumeAdjustment:
        return QStringLiteral("audioVolumeAdjustment");
    case Feature::bitrate:
        return QStringLiteral("bitrate");
    case Feature::fileSizeRestriction:
        return QStringLiteral("fileSizeRestriction");
    case Feature::generateChapters:
        return QStringLiteral("generateChapters");
    case Feature::maxBitrate:
        return QStringLiteral("maxBitrate");
    case Feature::sizeRestriction:
        return QStringLiteral("sizeRestriction");
    case Feature::speedAdjustment:
        return QStringLiteral("speedAdjustment");
    case Feature::stitching:
        return QStringLiteral("stitching");
    case Feature::transform:
        return QStringLiteral("transform");
    }
    return {};
}

std::optional<GroupCustomizations::Feature> GroupCustomizations::featureFromRawValue(const QString& rawValue)
{
    for (Feature feature : allFeatures()) {
        if (GroupCustomizations::rawValue(feature) == rawValue)
            return feature;
    }
    return std::nullopt;
}

QList<GroupCustomizations::Transform> GroupCustomizations::Transform::allCases()
{
    return {none, ninetyDegreesClockwise, ninetyDegreesCounterClockwise, hundredAndEightyDegress, flipHorizontally,
            flipVertically};
}

std::optional<GroupCustomizations::Transform> GroupCustomizations::Transform::fromRawValue(qint64 rawValue)
{
    // Each number from 0 to 5 belongs to a case, so the range check alone makes the cast below
    // valid. A gap in the raw values would need a check of its own.
    if (rawValue < 0 || rawValue > 5)
        return std::nullopt;
    return Transform(Value(rawValue));
}

QString GroupCustomizations::Transform::label() const
{
    // The text chosen here is the lookup key for the string tables, so rewording it also changes
    // which entry is looked up.
    QString key;
    switch (m_value) {
    case none:
        key = QStringLiteral("None");
        break;
    case ninetyDegreesClockwise:
        key = QStringLiteral("90º Clockwise");
        break;
    case ninetyDegreesCounterClockwise:
        key = QStringLiteral("90º Counterclockwise");
        break;
    case hundredAndEightyDegress:
        key = QStringLiteral("180º");
        break;
    case flipHorizontally:
        key = QStringLiteral("Flip Horizontally");
        break;
    case flipVertically:
        key = QStringLiteral("Flip Vertically");
        break;
    }
    return Localized(key, HV::Bundle::talvoKit());
}

QStringList GroupCustomizations::Transform::ffmpegArguments() const
{
    const QString option = QStringLiteral("-vf");
    // The transpose numbers are FFmpeg's directions, 1 for clockwise and 2 for counterclockwise,
    // and must not be replaced by raw values: the half turn has raw value 5 here.
    switch (m_value) {
    case none:
        return {};
    case ninetyDegreesClockwise:
        return {option, QStringLiteral("transpose=1")};
    case ninetyDegreesCounterClockwise:
        return {option, QStringLiteral("transpose=2")};
    case hundredAndEightyDegress:
        // Two counterclockwise quarter turns in one filter chain make the half turn.
        return {option, QStringLiteral("transpose=2,transpose=2")};
    case flipHorizontally:
        return {option, QStringLiteral("hflip")};
    case flipVertically:
        return {option, QStringLiteral("vflip")};
    }
    return {};
}

std::optional<GroupCustomizations> GroupCustomizations::fromDictionary(const QVariantMap& dictionary)
{
    const QVariant featureSetEntry = dictionary.value(QStringLiteral("featureSet"));
    // Accepts the QStringList that dictionaryRepresentation writes as well as a QVariantList of
    // texts, the form Qt's JSON conversion produces. An empty list passes in both forms and means
    // no features; a single element that is not text rejects the whole dictionary.
    const bool isTextArray = [&] {
        if (featureSetEntry.typeId() == QMetaType::QStringList)
            return true;
        if (featureSetEntry.typeId() != QMetaType::QVariantList)
            return false;
        const QVariantList elements = featureSetEntry.toList();
        return std::all_of(elements.cbegin(), elements.cend(),
                           [](const QVariant& element) { return element.typeId() == QMetaType::QString; });
    }();
    if (dictionary.isEmpty() || !isTextArray) {
        HVLog([&] { return QStringLiteral("No feature set in ") + describe(dictionary); });
        return std::nullopt;
    }

    GroupCustomizations customizations;
    // Unknown names are skipped instead of failing the read, and repeated names collapse in the
    // set.
    for (const QString& rawValue : featureSetEntry.toStringList()) {
        if (const auto feature = featureFromRawValue(rawValue))
            customizations.featureSet.insert(*feature);
    }
    customizations.audioBitrate = integerEntry(dictionary, QStringLiteral("audioBitrate"));
    customizations.audioVolumeAdjustment = integerEntry(dictionary, QStringLiteral("audioVolumeAdjustment"));
    customizations.bitrate = integerEntry(dictionary, QStringLiteral("bitrate"));
    customizations.fileSizeRestriction = integerEntry(dictionary, QStringLiteral("fileSizeRestriction"));
    customizations.maxBitrate = integerEntry(dictionary, QStringLiteral("maxBitrate"));
    customizations.speedAdjustment = integerEntry(dictionary, QStringLiteral("speedAdjustment"));

    // Assigning here replaces the member's initial value, so booleanForKey alone decides what a
    // missing entry means.
    customizations.disableConcatStitching =
        HV::Dictionary::booleanForKey(dictionary, QStringLiteral("disableConcatStitching"));
    customizations.generateChapters = HV::Dictionary::booleanForKey(dictionary, QStringLiteral("generateChapters"));
    customizations.isStitching = HV::Dictionary::booleanForKey(dictionary, QStringLiteral("isStitching"));
    // No entry is what "leave it to the preset" writes, so it reads back as
    // that choice rather than as "off".
    if (dictionary.contains(QStringLiteral("hardwareAccelerationEnabled")))
        customizations.hardwareAccelerationEnabled =
            HV::Dictionary::booleanForKey(dictionary, QStringLiteral("hardwareAccelerationEnabled"));

    // Only a nested map is parsed; an entry of another type leaves scaling unset.
    const QVariant scalingEntry = dictionary.value(QStringLiteral("scaling"));
    if (scalingEntry.typeId() == QMetaType::QVariantMap)
        customizations.scaling = Scaling::fromDictionary(scalingEntry.toMap());

    // The type is checked first because QVariant::toString would also turn a number into a file
    // name.
    const QVariant nameEntry = dictionary.value(QStringLiteral("stitchedFileName"));
    if (nameEntry.typeId() == QMetaType::QString)
        customizations.stitchedFileName = nameEntry.toString();

    // A number without a case, such as 9, becomes none, the same result as a missing entry.
    if (const auto rawTransform = integerEntry(dictionary, QStringLiteral("transform")))
        customizations.transform = Transform::fromRawValue(*rawTransform).value_or(Transform::none);
    return customizations;
}

QVariantMap GroupCustomizations::dictionaryRepresentation() const
{
    QVariantMap dictionary;
    insertIfPresent(dictionary, QStringLiteral("audioBitrate"), audioBitrate);
    insertIfPresent(dictionary, QStringLiteral("audioVolumeAdjustment"), audioVolumeAdjustment);
    insertIfPresent(dictionary, QStringLiteral("bitrate"), bitrate);
    dictionary.insert(QStringLiteral("disableConcatStitching"), disableConcatStitching);
    dictionary.insert(QStringLiteral("generateChapters"), generateChapters);
    // Written only when a choice was made, since this setting has three states: on, off and no
    // entry.
    if (hardwareAccelerationEnabled)
        dictionary.insert(QStringLiteral("hardwareAccelerationEnabled"), *hardwareAccelerationEnabled);
    insertIfPresent(dictionary, QStringLiteral("fileSizeRestriction"), fileSizeRestriction);
    dictionary.insert(QStringLiteral("isStitching"), isStitching);
    insertIfPresent(dictionary, QStringLiteral("maxBitrate"), maxBitrate);
    if (scaling)
        dictionary.insert(QStringLiteral("scaling"), scaling->dictionaryRepresentation());
    insertIfPresent(dictionary, QStringLiteral("speedAdjustment"), speedAdjustment);
    if (stitchedFileName)
        dictionary.insert(QStringLiteral("stitchedFileName"), *stitchedFileName);
    dictionary.insert(QStringLiteral("transform"), transform.rawValue());
    // QSet has no defined order, so equal customizations may list their features differently.
    // Reading puts them back into a set, but two dictionaries should not be compared to find out
    // whether their customizations are equal.
    QStringList features;
    for (Feature feature : featureSet)
        features.append(rawValue(feature));
    dictionary.insert(QStringLiteral("featureSet"), features);
    return dictionary;
}

// speedAdjustment is a percentage, and timestamps shrink as speed grows: 200 gives 0.5 and 50
// gives 2.0. Rejecting 0 and below also keeps the division defined.
std::optional<double> GroupCustomizations::speedAdjustmentPTSMultiplier() const
{
    if (!speedAdjustment || *speedAdjustment <= 0)
        return std::nullopt;
    if (*speedAdjustment == 100)
        return 1.0;
    return 100.0 / double(*speedAdjustment);
}

std::optional<QString> GroupCustomizations::videoSpeedFilter() const
{
    const auto factor = speedAdjustmentPTSMultiplier();
    // The exact comparison works because a speed of 100 returns the literal 1.0. A speed of 200
    // gives "setpts=0.50*PTS".
    if (!factor || *factor == 1.0)
        return std::nullopt;
    return QStringLiteral("setpts=") + fixedDecimal(*factor, 2) + QStringLiteral("*PTS");
}

// Tempo is the inverse of the timestamp factor, so 200 gives "atempo=2.00". Unlike the video
// filter, a speed of 100 still yields a text, "atempo=1.00".
std::optional<QString> GroupCustomizations::audioTempoFilter() const
{
    if (!speedAdjustment || *speedAdjustment <= 0)
        return std::nullopt;
    return QStringLiteral("atempo=") + fixedDecimal(double(*speedAdjustment) / 100.0, 2);
}

std::optional<QString> GroupCustomizations::audioVolumeFilter() const
{
    if (!audioVolumeAdjustment)
        return std::nullopt;
    // One step is a fifth of a decibel: 7 gives "volume=+1.40dB", -3 gives "volume=-0.60dB" and 0
    // gives "volume=+0.00dB". The sign is written separately from the magnitude so that positive
    // values carry a plus. Converting to double before std::abs avoids the overflow that the
    // smallest qint64 would cause.
    const qint64 value = *audioVolumeAdjustment;
    const QString sign = value >= 0 ? QStringLiteral("+") : QStringLiteral("-");
    return QStringLiteral("volume=") + sign + fixedDecimal(std::abs(double(value)) / 5.0, 2) + QStringLiteral("dB");
}

// A new field has to be added here and in qHash, and in both dictionary methods if it is to be
// stored.
bool GroupCustomizations::operator==(const GroupCustomizations& other) const
{
    return featureSet == other.featureSet && audioBitrate == other.audioBitrate
        && audioVolumeAdjustment == other.audioVolumeAdjustment && bitrate == other.bitrate
        && disableConcatStitching == other.disableConcatStitching && generateChapters == other.generateChapters
        && hardwareAccelerationEnabled == other.hardwareAccelerationEnabled
        && fileSizeRestriction == other.fileSizeRestriction && isStitching == other.isStitching
        && maxBitrate == other.maxBitrate && maximumMuxingQueueSize == other.maximumMuxingQueueSize
        && scaling == other.scaling && speedAdjustment == other.speedAdjustment
        && stitchedFileName == other.stitchedFileName && transform.rawValue() == other.transform.rawValue();
}

namespace {

// Mixes in 0 for an absent value and 1 followed by the value for a present one, so "not set" and a
// stored 0 enter the hash differently.
template<typename T>
size_t hashOptional(size_t seed, const std::optional<T>& value)
{
    if (!value)
        return qHash(0, seed);
    return qHashMulti(seed, 1, *value);
}

} // namespace

// Each result seeds the next step, so every field influences the final hash. The fields are the
// ones operator== compares; hashing one that equality ignores would let equal values land in
// different buckets.
size_t qHash(const GroupCustomizations& customizations, size_t seed)
{
    size_t hash = qHash(customizations.featureSet, seed);
    hash = hashOptional(hash, customizations.audioBitrate);
    hash = hashOptional(hash, customizations.audioVolumeAdjustment);
    hash = hashOptional(hash, customizations.bitrate);
    hash = qHashMulti(hash, customizations.disableConcatStitching, customizations.generateChapters);
    hash = hashOptional(hash, customizations.hardwareAccelerationEnabled);
    hash = hashOptional(hash, customizations.fileSizeRestriction);
    hash = qHash(customizations.isStitching, hash);
    hash = hashOptional(hash, customizations.maxBitrate);
    hash = hashOptional(hash, customizations.maximumMuxingQueueSize);
    hash = hashOptional(hash, customizations.scaling);
    hash = hashOptional(hash, customizations.speedAdjustment);
    hash = hashOptional(hash, customizations.stitchedFileName);
    return qHash(customizations.transform.rawValue(), hash);
}
