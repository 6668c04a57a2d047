/*
 * Checks the single word that carries a GIF conversion's settings: base64 of a binary property
 * list, written by payload() and read by fromPayload(). The tests start from sample(), a fixed set
 * without crop or time range, and change a copy of it or of its encoded map. Good payloads are
 * looked at both as a raw dictionary and as an object compared with the original. Bad input is
 * checked at two levels: decoded() tells faults in a map apart by their kind, while fromPayload()
 * answers invalidValue for a word that holds no dictionary.
 */
#include "TalvoKit/Arguments/Helper/GIFEncoderArguments.h"
#include "TalvoKit/Values/CodingError.h"

#include "HVCore/Settings/PropertyList.h"

#include <gtest/gtest.h>

namespace {

// The spaces and the "#" in the paths need escaping in a URL, where a bare "#" would start a
// fragment and cut the path short.
GIFEncoderArguments sample()
{
    return GIFEncoderArguments(1, 480, 270, 15, 0, Resolution(1920, 1080), std::nullopt, std::nullopt,
                               QUrl::fromLocalFile(QStringLiteral("/media/my clip #1.mov")),
                               QUrl::fromLocalFile(QStringLiteral("/out/my clip.gif")),
                               QUrl::fromLocalFile(QStringLiteral("/tmp/talvo work")));
}

// An unreadable payload is reported here but does not end the test: the caller goes on with an
// empty map, and the empty optional is never dereferenced.
QVariantMap payloadDictionary(const QString& payload)
{
    const auto value = HV::PropertyList::value(QByteArray::fromBase64(payload.toLatin1()));
    EXPECT_TRUE(value.has_value());
    return value ? value->toMap() : QVariantMap();
}

// Gives the kind of the fault that decoding throws. If nothing is thrown, the failure is recorded
// and the value returned only completes the function; it matches no row of the table that uses it.
CodingError::Kind decodingFault(const QVariantMap& container)
{
    try {
        GIFEncoderArguments::decoded(container);
    } catch (const CodingError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "decoded without a fault";
    return CodingError::Kind::invalidValue;
}

} // namespace

TEST(GIFEncoderArgumentsTests, PayloadIsBinaryPropertyListWithNineKeysAndReadsBack)
{
    const GIFEncoderArguments arguments = sample();
    const QString payload = arguments.payload();
    EXPECT_FALSE(payload.contains(u'\n'));
    // "bplist00" is the signature of the binary form; an XML property list would fail here.
    EXPECT_TRUE(QByteArray::fromBase64(payload.toLatin1()).startsWith("bplist00"));

    const QVariantMap dictionary = payloadDictionary(payload);
    // A QVariantMap keeps its keys sorted, so the expected list must be in alphabetical order.
    EXPECT_EQ(dictionary.keys(),
              (QStringList{"fps", "height", "inputURL", "loopCount", "originalFileResolution", "outputURL",
                           "temporaryDirectoryURL", "trackIndex", "width"}));
    EXPECT_EQ(dictionary.value("inputURL").toString(), "file:///media/my%20clip%20%231.mov");
    EXPECT_EQ(dictionary.value("originalFileResolution").toMap(), (QVariantMap{{"width", 1920}, {"height", 1080}}));
    EXPECT_EQ(dictionary.value("width").toLongLong(), 480);

    const GIFEncoderArguments read = GIFEncoderArguments::fromPayload(payload);
    EXPECT_EQ(read, arguments);
    // Unset values must come back unset, not as an empty crop or a range of zero length.
    EXPECT_FALSE(read.crop());
    EXPECT_FALSE(read.timeRange());
    EXPECT_EQ(read.inputURL().toLocalFile(), "/media/my clip #1.mov");
}

TEST(GIFEncoderArgumentsTests, CropAndTimeRangeAddTheirKeysAndReadBack)
{
    GIFEncoderArguments arguments = sample();
    arguments.setCrop(Crop{10, 20, 640, 360});
    arguments.setTimeRange(TimeRange(1.5, 4.25));
    const QVariantMap dictionary = payloadDictionary(arguments.payload());
    EXPECT_EQ(dictionary.size(), 11);
    EXPECT_EQ(dictionary.value("crop").toMap(),
              (QVariantMap{{"x", 10}, {"y", 20}, {"width", 640}, {"height", 360}}));
    // The second number is a length and not an end: the range runs from 1.5 to 5.75.
    EXPECT_EQ(dictionary.value("timeRange").toMap().value("duration").toDouble(), 4.25);
    EXPECT_EQ(GIFEncoderArguments::fromPayload(arguments.payload()), arguments);
}

TEST(GIFEncoderArgumentsTests, EqualityFollowsTheChangeableFields)
{
    GIFEncoderArguments changed = sample();
    EXPECT_EQ(changed, sample());
    changed.setLoopCount(3);
    EXPECT_NE(changed, sample());
    // Back to the sample first; the loop count of 3 would otherwise keep the two unequal whatever
    // the crop does.
    changed = sample();
    // This crop covers the whole 1920 by 1080 picture and still differs from having no crop.
    changed.setCrop(Crop{0, 0, 1920, 1080});
    EXPECT_NE(changed, sample());
    changed.setCrop(std::nullopt);
    EXPECT_EQ(changed, sample());
}

TEST(GIFEncoderArgumentsTests, RequiredKeysAndTypesAreChecked)
{
    const QVariantMap complete = sample().encoded();
    // Values are not converted to fit: the text "480" is no number and 1.5 is no loop count. A URL
    // of the right type that is no absolute file URL counts as corrupted data. Crop and timeRange
    // may be absent, but once present they are checked like the others.
    const struct
    {
        QString key;
        QVariant value; // invalid: the key is removed
        CodingError::Kind fault;
    } cases[] = {
        {"fps", {}, CodingError::Kind::keyNotFound},
        {"trackIndex", {}, CodingError::Kind::keyNotFound},
        {"outputURL", {}, CodingError::Kind::keyNotFound},
        {"originalFileResolution", {}, CodingError::Kind::keyNotFound},
        {"width", QStringLiteral("480"), CodingError::Kind::typeMismatch},
        {"loopCount", 1.5, CodingError::Kind::typeMismatch},
        {"inputURL", 5, CodingError::Kind::typeMismatch},
        {"inputURL", QStringLiteral("https://example.com/a.mov"), CodingError::Kind::dataCorrupted},
        {"temporaryDirectoryURL", QStringLiteral("relative/folder"), CodingError::Kind::dataCorrupted},
        {"crop", QStringLiteral("0;0;10;10"), CodingError::Kind::typeMismatch},
        {"timeRange", QVariantMap{{"start", 1.0}}, CodingError::Kind::keyNotFound},
        {"originalFileResolution", QVariantMap{{"width", 1}}, CodingError::Kind::keyNotFound},
    };
    for (const auto& entry : cases) {
        // Each row changes a fresh copy in one key, so the fault can come only from that key.
        QVariantMap container = complete;
        if (entry.value.isValid())
            container.insert(entry.key, entry.value);
        else
            container.remove(entry.key);
        EXPECT_EQ(decodingFault(container), entry.fault) << entry.key.toStdString();
    }

    QVariantMap withoutCrop = complete;
    withoutCrop.remove("crop");
    withoutCrop.remove("timeRange");
    EXPECT_EQ(GIFEncoderArguments::decoded(withoutCrop), sample());
}

TEST(GIFEncoderArgumentsTests, PayloadsThatAreNoBase64OrNoDictionaryAreRefused)
{
    // A sound property list with an array at its top, so only the missing dictionary can be the
    // reason for refusing it.
    const QString notDictionary =
        QString::fromLatin1(HV::PropertyList::binaryData(QVariantList{1, 2}).value().toBase64());
    for (const QString& payload : {QStringLiteral(""), QStringLiteral("not base64!"),
                                   QString::fromLatin1(QByteArray("hello").toBase64()), notDictionary}) {
        try {
            GIFEncoderArguments::fromPayload(payload);
            // Reached only when nothing was thrown; the loop then goes on to the remaining
            // payloads.
            ADD_FAILURE() << payload.toStdString();
        } catch (const CodingError& error) {
            EXPECT_EQ(error.kind(), CodingError::Kind::invalidValue) << payload.toStdString();
        }
    }
}
