/*
 * Exercises the settings of a group of files: their dictionary form and the way back, the FFmpeg
 * filters derived from speed, volume and transform, and the name for a stitched file taken from
 * the shared beginning of the file names. Reading is lenient with single entries, which fall back
 * one by one, but a missing or malformed feature set rejects the whole dictionary. The naming
 * functions are coroutines, so the tests block on them with QCoro::waitFor.
 */
#include "TalvoKit/Values/GroupCustomizations.h"

#include <QCoroTask>
#include <QSet>

#include <gtest/gtest.h>

using Feature = GroupCustomizations::Feature;
using Transform = GroupCustomizations::Transform;

namespace {

// Turns bare names into URLs in one folder. No files are created there, so the results come from
// the names alone.
std::optional<QString> commonName(const QStringList& fileNames)
{
    QList<QUrl> urls;
    for (const QString& name : fileNames)
        urls.append(QUrl::fromLocalFile(QStringLiteral("/media/") + name));
    // waitFor runs an event loop until the task ends, which lets a plain test function use a
    // coroutine's result.
    return QCoro::waitFor(GroupCustomizations::commonName(urls));
}

} // namespace

TEST(GroupCustomizations, DefaultsWriteFiveEntriesAndReadBackEqual)
{
    const GroupCustomizations defaults;
    const QVariantMap dictionary = defaults.dictionaryRepresentation();
    // Optional settings that are unset write no entry at all, so five is the count of the fields
    // that hold a value by default.
    EXPECT_EQ(dictionary.size(), 5);
    EXPECT_EQ(dictionary.value("disableConcatStitching"), false);
    EXPECT_EQ(dictionary.value("generateChapters"), true);
    EXPECT_EQ(dictionary.value("isStitching"), false);
    EXPECT_EQ(dictionary.value("transform"), qint64(0));
    EXPECT_EQ(dictionary.value("featureSet").toStringList(), QStringList());
    // No entry for hardware acceleration keeps "leave it to the preset".
    const auto read = GroupCustomizations::fromDictionary(dictionary);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->hardwareAccelerationEnabled, std::nullopt);
    EXPECT_TRUE(*read == defaults);
}

TEST(GroupCustomizations, EveryFieldRoundTripsExceptTheMuxingQueueSize)
{
    // Values differ from the defaults throughout, so a field lost on the way through the
    // dictionary would break the equality below.
    GroupCustomizations customizations;
    customizations.featureSet = {Feature::bitrate, Feature::stitching, Feature::sizeRestriction};
    customizations.audioBitrate = 128;
    customizations.audioVolumeAdjustment = -25;
    customizations.bitrate = 4000;
    customizations.disableConcatStitching = true;
    customizations.generateChapters = false;
    customizations.hardwareAccelerationEnabled = false;
    customizations.fileSizeRestriction = 25;
    customizations.isStitching = true;
    customizations.maxBitrate = 8000;
    customizations.scaling = Scaling::resolution(
        ResolutionScaling(1280, 720, ResolutionScaling::ScaleOptions::fixedWithLetterBox, {0, 0, 1}));
    customizations.speedAdjustment = 150;
    customizations.stitchedFileName = QStringLiteral("Trip to Rome");
    customizations.transform = Transform::flipHorizontally;

    const QVariantMap dictionary = customizations.dictionaryRepresentation();
    // The transform is stored as its raw value, not as its place in allCases().
    EXPECT_EQ(dictionary.value("transform"), qint64(4));
    auto read = GroupCustomizations::fromDictionary(dictionary);
    ASSERT_TRUE(read);
    EXPECT_TRUE(*read == customizations);
    // Equal values must have equal hashes, or a QSet or QHash could not find them.
    EXPECT_EQ(qHash(*read), qHash(customizations));

    // This size is left out of the dictionary but takes part in the comparison: the dictionary
    // stays as it was, and the value read back has no size and differs from its source.
    customizations.maximumMuxingQueueSize = 1024;
    EXPECT_EQ(customizations.dictionaryRepresentation(), dictionary);
    read = GroupCustomizations::fromDictionary(customizations.dictionaryRepresentation());
    EXPECT_EQ(read->maximumMuxingQueueSize, std::nullopt);
    EXPECT_FALSE(*read == customizations);

    // Together with the false above and the unset default, this covers the three states of the
    // setting; an unset one must not turn into false.
    customizations.hardwareAccelerationEnabled = true;
    EXPECT_EQ(GroupCustomizations::fromDictionary(customizations.dictionaryRepresentation())->hardwareAccelerationEnabled,
              true);
}

TEST(GroupCustomizations, DictionaryWithoutAFeatureSetGivesNothing)
{
    EXPECT_FALSE(GroupCustomizations::fromDictionary({}));
    EXPECT_FALSE(GroupCustomizations::fromDictionary({{"featureSet", "bitrate"}}));
    // One element that is not text spoils the whole list, whereas an unknown name is merely
    // skipped, as the next test shows.
    EXPECT_FALSE(GroupCustomizations::fromDictionary({{"featureSet", QVariantList {"bitrate", 5}}}));
    EXPECT_FALSE(GroupCustomizations::fromDictionary({{"isStitching", true}}));
}

TEST(GroupCustomizations, DictionaryEntriesFallBackOneByOne)
{
    // The repeated "bitrate" counts once, and "AudioBitrate" is dropped because names are matched
    // by case. The number 4000.0 is accepted as whole, but 8000.5 and the text "128" are not, and
    // 1 reads as true.
    const auto read = GroupCustomizations::fromDictionary(
        {{"featureSet", QStringList {"bitrate", "bitrate", "noSuchFeature", "AudioBitrate"}},
         {"audioBitrate", "128"},
         {"bitrate", 4000.0},
         {"maxBitrate", 8000.5},
         {"isStitching", 1},
         {"stitchedFileName", 12},
         {"scaling", "50%"}});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->featureSet, QSet<Feature> {Feature::bitrate});
    EXPECT_EQ(read->audioBitrate, std::nullopt);
    EXPECT_EQ(read->bitrate, 4000);
    EXPECT_EQ(read->maxBitrate, std::nullopt);
    EXPECT_TRUE(read->isStitching);
    // Missing Booleans read false, as stored forms always carry them.
    EXPECT_FALSE(read->generateChapters);
    EXPECT_EQ(read->stitchedFileName, std::nullopt);
    EXPECT_EQ(read->scaling, std::nullopt);

    // An empty list is a valid feature set, unlike a missing one.
    EXPECT_EQ(GroupCustomizations::fromDictionary({{"featureSet", QVariantList {}}})->featureSet, QSet<Feature> {});

    struct TransformCase
    {
        QVariant stored;
        Transform expected;
    };
    // Raw values run from 0 to 5. Values outside that range and numbers stored as text fall back
    // to none without rejecting the dictionary.
    const TransformCase transforms[] = {
        {3, Transform::flipVertically}, {5, Transform::hundredAndEightyDegress}, {6, Transform::none},
        {"2", Transform::none},         {-1, Transform::none},
    };
    for (const TransformCase& testCase : transforms) {
        const auto customizations =
            GroupCustomizations::fromDictionary({{"featureSet", QVariantList {}}, {"transform", testCase.stored}});
        EXPECT_EQ(customizations->transform, testCase.expected) << testCase.stored.toString().toStdString();
    }
}

TEST(GroupCustomizations, SpeedAndVolumeFilters)
{
    struct SpeedCase
    {
        std::optional<qint64> speed;
        std::optional<double> factor;
        std::optional<QString> video;
        std::optional<QString> audio;
    };
    // The speed is a percentage. The video factor is 100 / speed and the audio tempo is speed /
    // 100, so 80 gives setpts 1.25 and atempo 0.80. At 100 the video filter is omitted, but the
    // audio filter is still written as atempo=1.00.
    const SpeedCase speeds[] = {
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {100, 1.0, std::nullopt, QStringLiteral("atempo=1.00")},
        {200, 0.5, QStringLiteral("setpts=0.50*PTS"), QStringLiteral("atempo=2.00")},
        {50, 2.0, QStringLiteral("setpts=2.00*PTS"), QStringLiteral("atempo=0.50")},
        {80, 1.25, QStringLiteral("setpts=1.25*PTS"), QStringLiteral("atempo=0.80")},
        // A stored speed of 0 or below is no speed change.
        {0, std::nullopt, std::nullopt, std::nullopt},
        {-50, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const SpeedCase& testCase : speeds) {
        GroupCustomizations customizations;
        customizations.speedAdjustment = testCase.speed;
        EXPECT_EQ(customizations.speedAdjustmentPTSMultiplier(), testCase.factor);
        EXPECT_EQ(customizations.videoSpeedFilter(), testCase.video);
        EXPECT_EQ(customizations.audioTempoFilter(), testCase.audio);
    }

    // Each step of volume is 0.2 dB: -25 × 0.2 gives -5.00 and -1 gives -0.20. The sign is always
    // written, with a plus for zero.
    const std::pair<qint64, const char*> volumes[] = {
        {100, "volume=+20.00dB"}, {-25, "volume=-5.00dB"}, {0, "volume=+0.00dB"}, {-1, "volume=-0.20dB"}};
    for (const auto& [volume, filter] : volumes) {
        GroupCustomizations customizations;
        customizations.audioVolumeAdjustment = volume;
        EXPECT_EQ(customizations.audioVolumeFilter(), QString::fromLatin1(filter));
    }
    // An unset volume gives no filter, whereas a volume of 0 gives one that changes nothing.
    EXPECT_EQ(GroupCustomizations().audioVolumeFilter(), std::nullopt);
}

TEST(GroupCustomizations, TransformsInPickerOrderWithTheirArguments)
{
    const QList<Transform> cases = Transform::allCases();
    ASSERT_EQ(cases.size(), 6);
    EXPECT_EQ(cases.first(), Transform::none);
    // The picker order is not the order of the raw values: flipVertically comes last here, yet its
    // raw value is 3.
    EXPECT_EQ(cases.last(), Transform::flipVertically);
    EXPECT_EQ(Transform(Transform::flipVertically).rawValue(), 3);
    EXPECT_EQ(Transform(Transform::none).ffmpegArguments(), QStringList());
    // FFmpeg's transpose=2 is a quarter turn counterclockwise, so two of them make the half turn.
    EXPECT_EQ(Transform(Transform::hundredAndEightyDegress).ffmpegArguments(),
              (QStringList {"-vf", "transpose=2,transpose=2"}));
    EXPECT_EQ(Transform(Transform::ninetyDegreesClockwise).ffmpegArguments(), (QStringList {"-vf", "transpose=1"}));
    EXPECT_EQ(Transform(Transform::flipHorizontally).ffmpegArguments(), (QStringList {"-vf", "hflip"}));
    // The label uses U+00BA, the ordinal indicator, and not the degree sign U+00B0, which looks
    // much like it.
    EXPECT_TRUE(Transform(Transform::ninetyDegreesClockwise).label().contains(QChar(0x00BA)));
    EXPECT_EQ(GroupCustomizations::featureFromRawValue("audioBitrate"), Feature::audioBitrate);
    EXPECT_EQ(GroupCustomizations::featureFromRawValue("AudioBitrate"), std::nullopt);
}

TEST(GroupCustomizations, CommonNameFromTheSharedBeginning)
{
    struct Case
    {
        QStringList files;
        std::optional<QString> expected;
    };
    // Only the last extension is removed before comparing, so "archive.tar.gz" and
    // "archive.tar.bz2" share "archive.tar". The shared beginning then loses blanks at its end, as
    // in "Trip to Rome ", but keeps digits, as in "IMG_000". A single file gives its own name
    // without the extension.
    const Case cases[] = {
        {{"Trip to Rome 1.mov", "Trip to Rome 2.mp4"}, QStringLiteral("Trip to Rome")},
        {{"IMG_0001.jpg", "IMG_0002.jpg"}, QStringLiteral("IMG_000")},
        {{"Holiday.mov"}, QStringLiteral("Holiday")},
        {{"ab.mov", "abc.mov"}, QStringLiteral("ab")},
        {{"archive.tar.gz", "archive.tar.bz2"}, QStringLiteral("archive.tar")},
        // Too short after trimming, and no language model to ask.
        {{"Hi!.mov"}, std::nullopt},
        {{"A - 1.mov", "A - 2.mov"}, std::nullopt},
        {{"cat.mov", "dog.mov"}, std::nullopt},
        {{}, std::nullopt},
        // Characters are user-perceived ones: "é" written with a combining
        // mark is one character and differs from a plain "e".
        {{QString::fromUtf8("Cafe\u0301 Paris 1"), QString::fromUtf8("Cafe\u0301 Paris 2")},
         QString::fromUtf8("Cafe\u0301 Paris")},
        {{QString::fromUtf8("Cafe\u0301"), QStringLiteral("Cafe")}, std::nullopt},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(commonName(testCase.files), testCase.expected) << testCase.files.join(", ").toStdString();
}

TEST(GroupCustomizations, GuessingAStitchNameKeepsTheOldOneWhenNoneIsFound)
{
    GroupCustomizations customizations;
    customizations.stitchedFileName = QStringLiteral("Earlier");
    // "cat" and "dog" share no beginning, so no name is found, and the existing one must not be
    // replaced by an empty optional.
    QCoro::waitFor(customizations.guessStitchFileName({QUrl::fromLocalFile("/a/cat.mov"), QUrl::fromLocalFile("/a/dog.mov")}));
    EXPECT_EQ(customizations.stitchedFileName, QStringLiteral("Earlier"));
    // A name that is found replaces the earlier one; the shared "Concert part " loses its trailing
    // blank.
    QCoro::waitFor(customizations.guessStitchFileName(
        {QUrl::fromLocalFile("/a/Concert part 1.mov"), QUrl::fromLocalFile("/a/Concert part 2.mov")}));
    EXPECT_EQ(customizations.stitchedFileName, QStringLiteral("Concert part"));
}
