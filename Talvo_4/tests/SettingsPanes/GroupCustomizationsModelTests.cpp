/*
 * Checks the rules behind the group customizations form without showing it: which rows and
 * sections appear, the defaults and ranges of the number fields, and when a stitched file name can
 * be cleared or proposed. The model's functions are static and take all they need as arguments, so
 * the tests build plain values and compare results. Only the traits checks reach beyond that, to
 * the shared preset registry.
 */
#include "Talvo_4/SettingsPanes/GroupCustomizationsModel.h"

#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Presets/VideoPreset.h"

#include <gtest/gtest.h>

namespace {

using Feature = GroupCustomizations::Feature;
using Row = GroupCustomizationsModel::Row;
using Traits = GroupCustomizationsModel::PresetTraits;
using Kind = GroupCustomizationsModel::PresetClass;

// Sets only the offered features and the stitching switch; everything else keeps the defaults of a
// new GroupCustomizations.
GroupCustomizations with(QSet<Feature> features, bool stitching = false)
{
    GroupCustomizations value;
    value.featureSet = std::move(features);
    value.isStitching = stitching;
    return value;
}

// Both ends from one list: allFeatures() hands out a new list each call.
const QSet<Feature> everything = [] {
    const QList<Feature> all = GroupCustomizations::allFeatures();
    return QSet<Feature>(all.cbegin(), all.cend());
}();

} // namespace

// Which rows show, over the feature set, the file count and stitching.
TEST(GroupCustomizationsModel, VisibleRowsFollowFeaturesFilesAndStitching)
{
    GroupCustomizations letterBoxed = with(everything);
    // The letter box colour row depends on the chosen scaling and not only on the features, so
    // this case needs a scaling value of its own.
    letterBoxed.scaling = Scaling::resolution(
        ResolutionScaling(1280, 720, ResolutionScaling::ScaleOptions::fixedWithLetterBox));
    // The lists are compared in order, so each case fixes the sequence of the rows too. The stitch
    // row needs its feature and more than one file: five files with no features show nothing, and
    // one file with every feature lacks only that row and those that depend on it or on the letter
    // box.
    const struct {
        const char* name;
        GroupCustomizations value;
        qint64 files;
        QList<Row> rows;
    } cases[] = {
        {"nothing offered", with({}), 5, {}},
        {"one file, no stitching",
         with(everything),
         1,
         {Row::bitrate, Row::maxBitrate, Row::audioBitrate, Row::audioVolumeAdjustment, Row::speedAdjustment,
          Row::transform, Row::scaling, Row::fileSizeRestriction}},
        {"two files",
         with(everything),
         2,
         {Row::stitchFiles, Row::bitrate, Row::maxBitrate, Row::audioBitrate, Row::audioVolumeAdjustment,
          Row::speedAdjustment, Row::transform, Row::scaling, Row::fileSizeRestriction}},
        {"stitching hides volume, speed, transform and the size limit",
         with(everything, true),
         GroupCustomizationsModel::unlimitedFileCount,
         {Row::stitchFiles, Row::stitchedFileName, Row::generateChapters, Row::disableConcatStitching, Row::bitrate,
          Row::maxBitrate, Row::audioBitrate, Row::scaling}},
        {"letter box adds the colour", letterBoxed, 1,
         {Row::bitrate, Row::maxBitrate, Row::audioBitrate, Row::audioVolumeAdjustment, Row::speedAdjustment,
          Row::transform, Row::scaling, Row::letterBoxColor, Row::fileSizeRestriction}},
        {"an audio preset's features",
         with({Feature::audioBitrate, Feature::audioVolumeAdjustment, Feature::speedAdjustment, Feature::stitching,
               Feature::sizeRestriction}),
         3,
         {Row::stitchFiles, Row::audioBitrate, Row::audioVolumeAdjustment, Row::speedAdjustment, Row::scaling,
          Row::fileSizeRestriction}},
        {"size limit feature alone shows nothing", with({Feature::fileSizeRestriction, Feature::generateChapters}), 2,
         {}},
        {"bitrate without maximum", with({Feature::bitrate}), 1, {Row::bitrate}},
    };
    for (const auto& testCase : cases) {
        // The audio case offers sizeRestriction without fileSizeRestriction and still expects both
        // the scaling and the size limit row, while fileSizeRestriction alone expects none. The
        // row's name is therefore no guide to the feature that shows it.
        EXPECT_EQ(GroupCustomizationsModel::visibleRows(testCase.value, testCase.files), testCase.rows)
            << testCase.name;
    }
    // The adjustments section keeps its header while stitching hides its rows.
    EXPECT_TRUE(GroupCustomizationsModel::visibleSections(with({Feature::transform, Feature::stitching}, true), 2)
                    .contains(GroupCustomizationsModel::Section::adjustments));
}

// Defaults and ranges of the number rows and the size limit, by preset class.
TEST(GroupCustomizationsModel, DefaultsAndRangesByPresetClass)
{
    // The two numbers are the preset's own bitrate and maximum bitrate; either may be missing, and
    // the defaults then come from the preset class.
    const Traits vbrVideo{Kind::video, 1200, 2000, MediaFile::FileType::video};
    const Traits plainVideo{Kind::video, 1200, std::nullopt, MediaFile::FileType::video};
    const Traits audio{Kind::audio, std::nullopt, std::nullopt, MediaFile::FileType::audio};
    const Traits other{Kind::other, std::nullopt, std::nullopt, MediaFile::FileType::picture};
    const struct {
        const Traits* traits;
        qint64 bitrate;
        qint64 maxBitrate;
    } defaults[] = {{&vbrVideo, 1200, 2000}, {&plainVideo, 1200, 128}, {&audio, 128, 128}, {&other, 1200, 1200}};
    // The preset's numbers win where it has them. Otherwise audio falls back to 128 for both, the
    // other class to 1200 for both, and a video preset without a maximum gets 128 for that one.
    for (const auto& entry : defaults) {
        EXPECT_EQ(GroupCustomizationsModel::defaultBitrate(*entry.traits), entry.bitrate);
        EXPECT_EQ(GroupCustomizationsModel::defaultMaxBitrate(*entry.traits), entry.maxBitrate);
    }

    // Only the first two defaults, 1200 and 2000, match numbers given in the traits; the ranges
    // come from the model.
    const QList<GroupCustomizationsModel::ValueRow> rows = GroupCustomizationsModel::valueRows(vbrVideo);
    const struct {
        Row row;
        qint64 defaultValue;
        qint64 lower;
        qint64 upper;
        bool hiddenWhileStitching;
        const char* slider;
    } expected[] = {{Row::bitrate, 1200, 300, 100000, false, "kbit/s"},
                    {Row::maxBitrate, 2000, 300, 200000, false, "kbit/s"},
                    {Row::audioBitrate, 128, 20, 512, false, "kbit/s"},
                    {Row::audioVolumeAdjustment, 25, -100, 100, true, "Percentage"},
                    {Row::speedAdjustment, 100, 50, 200, true, "Percentage"}};
    // Fatal, because the loop uses the same index for the expected table and would read past its
    // end if there were more than five rows.
    ASSERT_EQ(rows.size(), 5);
    for (qsizetype index = 0; index < rows.size(); ++index) {
        EXPECT_EQ(rows[index].row, expected[index].row);
        EXPECT_EQ(rows[index].defaultValue, expected[index].defaultValue) << rows[index].title.toStdString();
        // The outer parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(rows[index].range, (HV::ClosedRange<qint64>{expected[index].lower, expected[index].upper}));
        EXPECT_EQ(rows[index].hiddenWhileStitching, expected[index].hiddenWhileStitching);
        EXPECT_EQ(rows[index].sliderTitle, QString::fromUtf8(expected[index].slider));
    }
    // Video gets a far larger size limit than the rest: 700000 within 1000 to 10000000, against
    // 2000 within 50 to 50000 for audio and other presets.
    EXPECT_EQ(GroupCustomizationsModel::fileSizeLimit(vbrVideo).defaultValue, 700000);
    EXPECT_EQ(GroupCustomizationsModel::fileSizeLimit(vbrVideo).range, (HV::ClosedRange<qint64>{1000, 10000000}));
    for (const Traits* traits : {&audio, &other}) {
        EXPECT_EQ(GroupCustomizationsModel::fileSizeLimit(*traits).defaultValue, 2000);
        EXPECT_EQ(GroupCustomizationsModel::fileSizeLimit(*traits).range, (HV::ClosedRange<qint64>{50, 50000}));
    }

    // The registry's presets: the video default has a variable-bitrate
    // format, the picture default is no audio preset.
    PresetRegistry& registry = PresetRegistry::shared();
    // The same numbers as the hand-made video traits above, this time read from a real preset.
    const Traits video = GroupCustomizationsModel::traits(registry.defaultPreset(MediaFile::FileType::video));
    EXPECT_EQ(video.presetClass, Kind::video);
    EXPECT_EQ(GroupCustomizationsModel::defaultBitrate(video), 1200);
    EXPECT_EQ(GroupCustomizationsModel::defaultMaxBitrate(video), 2000);
    EXPECT_EQ(GroupCustomizationsModel::traits(registry.defaultPreset(MediaFile::FileType::audio)).presetClass,
              Kind::audio);
    EXPECT_EQ(GroupCustomizationsModel::traits(registry.defaultPreset(MediaFile::FileType::picture)).presetClass,
              Kind::other);
    // No preset at all is a valid input and falls into the other class.
    EXPECT_EQ(GroupCustomizationsModel::traits(nullptr).presetClass, Kind::other);
}

// The name is an optional string, and unset and empty both mean that there is no name. One value
// is changed step by step, so the order of the lines matters.
TEST(GroupCustomizationsModel, ClearButtonAndNameProposal)
{
    GroupCustomizations value = with({Feature::stitching}, true);
    // Stitching is on and no name was ever set: nothing to clear, but a name should be proposed.
    EXPECT_FALSE(GroupCustomizationsModel::showsClearButton(value));
    EXPECT_TRUE(GroupCustomizationsModel::wantsProposedName(value));
    value.stitchedFileName = QString();
    EXPECT_FALSE(GroupCustomizationsModel::showsClearButton(value));
    EXPECT_TRUE(GroupCustomizationsModel::wantsProposedName(value));
    // A real name turns both answers round: it can be cleared, and no proposal may replace it.
    value.stitchedFileName = QStringLiteral("Holiday");
    EXPECT_TRUE(GroupCustomizationsModel::showsClearButton(value));
    EXPECT_FALSE(GroupCustomizationsModel::wantsProposedName(value));
    value.stitchedFileName.reset();
    // The name is missing again, but without stitching there is no stitched file that would need
    // one.
    value.isStitching = false;
    EXPECT_FALSE(GroupCustomizationsModel::wantsProposedName(value));
}
