/*
 * Works out what the customizations editor offers, using static functions that keep no state. A
 * preset is first reduced to its traits, from which the defaults, ranges and size limits follow.
 * Which sections and rows show depends on the value and the file count alone, and the rows are
 * found by walking the visible sections in order. The table of value rows serves both paths, so an
 * entry there affects the building of the editor as well as its visibility.
 */
#include "Talvo_4/SettingsPanes/GroupCustomizationsModel.h"

#include "TalvoKit/Formats/VariableBitrateVideoFormat.h"
#include "TalvoKit/Presets/VideoPreset.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

namespace {

using Feature = GroupCustomizations::Feature;

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

// Both are in kbit/s, the unit of the bitrate sliders.
constexpr qint64 audioDefaultBitrate = 128;
constexpr qint64 otherDefaultBitrate = 1200;

} // namespace

// A null preset, or one of neither class, keeps the class other and has no bitrates of its own.
GroupCustomizationsModel::PresetTraits GroupCustomizationsModel::traits(Preset* preset)
{
    PresetTraits traits;
    if (!preset)
        return traits;
    traits.outputFileType = preset->outputFileType();
    // The video test has to come first: a video preset also passes the cast to AudioPreset and
    // would otherwise be classed as audio.
    if (auto* video = qobject_cast<VideoPreset*>(preset)) {
        traits.presetClass = PresetClass::video;
        VideoFormat& format = video->videoFormat();
        // The maximum is filled in only when the format also has a variable bitrate; otherwise it
        // stays empty and defaultMaxBitrate picks a fallback.
        traits.defaultVideoBitrate = format.defaultBitrate();
        if (auto* variable = dynamic_cast<VariableBitrateVideoFormat*>(&format))
            traits.defaultMaximumVideoBitrate = variable->defaultMaximumBitrate();
    } else if (qobject_cast<AudioPreset*>(preset)) {
        traits.presetClass = PresetClass::audio;
    }
    return traits;
}

qint64 GroupCustomizationsModel::defaultBitrate(const PresetTraits& traits)
{
    switch (traits.presetClass) {
    case PresetClass::video:
        return traits.defaultVideoBitrate.value_or(otherDefaultBitrate);
    case PresetClass::audio:
        return audioDefaultBitrate;
    case PresetClass::other:
        break;
    }
    return otherDefaultBitrate;
}

qint64 GroupCustomizationsModel::defaultMaxBitrate(const PresetTraits& traits)
{
    if (traits.presetClass == PresetClass::video && traits.defaultMaximumVideoBitrate)
        return *traits.defaultMaximumVideoBitrate;
    // A video preset is an audio preset too.
    if (traits.presetClass != PresetClass::other)
        return audioDefaultBitrate;
    return otherDefaultBitrate;
}

// The preset changes only the defaults of the first two rows; titles, ranges and the other
// defaults are fixed. The bool in each entry is hiddenWhileStitching, which also decides the
// section: false puts a row under the bitrates, true under the adjustments. A new row must
// therefore fit both meanings.
QList<GroupCustomizationsModel::ValueRow> GroupCustomizationsModel::valueRows(const PresetTraits& traits)
{
    const QString kbits = QStringLiteral("kbit/s");
    const QString percentage = text("Percentage");
    return {
        {Row::bitrate, Feature::bitrate, &GroupCustomizations::bitrate, text("Video Bitrate"),
         QStringLiteral("slider.horizontal.below.rectangle"), false, kbits, defaultBitrate(traits), {300, 100000}},
        {Row::maxBitrate, Feature::maxBitrate, &GroupCustomizations::maxBitrate, text("Video Max Bitrate"),
         QStringLiteral("slider.horizontal.3"), false, kbits, defaultMaxBitrate(traits), {300, 200000}},
        {Row::audioBitrate, Feature::audioBitrate, &GroupCustomizations::audioBitrate, text("Audio Bitrate"),
         QStringLiteral("speaker.wave.2"), false, kbits, audioDefaultBitrate, {20, 512}},
        {Row::audioVolumeAdjustment, Feature::audioVolumeAdjustment, &GroupCustomizations::audioVolumeAdjustment,
         text("Audio Volume Adjustment"), QStringLiteral("speaker.wave.3"), true, percentage, 25, {-100, 100}},
        {Row::speedAdjustment, Feature::speedAdjustment, &GroupCustomizations::speedAdjustment,
         text("Speed Adjustment"), QStringLiteral("gauge.open.with.lines.needle.67percent.and.arrowtriangle"), true,
         percentage, 100, {50, 200}},
    };
}

GroupCustomizationsModel::SizeLimit GroupCustomizationsModel::fileSizeLimit(const PresetTraits& traits)
{
    if (traits.presetClass == PresetClass::video)
        return {700000, {1000, 10000000}};
    return {2000, {50, 50000}};
}

// A section shows as soon as one of its features is offered. Stitching also needs two files: a
// count of 1 leaves it out, while unlimitedFileCount passes. The order of the tests is the order
// of the result.
QList<GroupCustomizationsModel::Section> GroupCustomizationsModel::visibleSections(
    const GroupCustomizations& customizations, qint64 fileCount)
{
    const QSet<Feature>& features = customizations.featureSet;
    QList<Section> sections;
    if (features.contains(Feature::stitching) && fileCount >= 2)
        sections.append(Section::stitching);
    if (features.contains(Feature::bitrate) || features.contains(Feature::maxBitrate)
        || features.contains(Feature::audioBitrate))
        sections.append(Section::bitrates);
    if (features.contains(Feature::audioVolumeAdjustment) || features.contains(Feature::speedAdjustment)
        || features.contains(Feature::transform))
        sections.append(Section::adjustments);
    if (features.contains(Feature::sizeRestriction))
        sections.append(Section::restrictions);
    return sections;
}

// Rows come out section by section, so a row can't appear without its section.
QList<GroupCustomizationsModel::Row> GroupCustomizationsModel::visibleRows(const GroupCustomizations& customizations,
                                                                          qint64 fileCount)
{
    const QSet<Feature>& features = customizations.featureSet;
    const bool stitching = customizations.isStitching;
    QList<Row> rows;
    for (const Section section : visibleSections(customizations, fileCount)) {
        switch (section) {
        case Section::stitching:
            rows.append(Row::stitchFiles);
            if (stitching)
                rows.append({Row::stitchedFileName, Row::generateChapters, Row::disableConcatStitching});
            break;
        case Section::bitrates:
        case Section::adjustments:
            // Empty traits are enough here, because only the row, its feature and the stitching
            // flag are read, and none of them depends on the preset.
            for (const ValueRow& row : valueRows(PresetTraits{})) {
                // The inequality matches rows to sections. For the bitrates section it is true !=
                // false for a bitrate row, so the row belongs; for a speed row it is true != true,
                // so it doesn't. In the adjustments section the results swap.
                const bool inSection = (section == Section::bitrates) != row.hiddenWhileStitching;
                if (inSection && features.contains(row.feature) && !(row.hiddenWhileStitching && stitching))
                    rows.append(row.row);
            }
            if (section == Section::adjustments && features.contains(Feature::transform) && !stitching)
                rows.append(Row::transform);
            break;
        case Section::restrictions: {
            rows.append(Row::scaling);
            // Only a resolution scaling can have a letterbox, so a missing scaling or one of
            // another kind leaves the colour row out.
            const std::optional<ResolutionScaling> resolution =
                customizations.scaling ? customizations.scaling->resolutionScaling() : std::nullopt;
            if (resolution && resolution->scaleOptions() == ResolutionScaling::ScaleOptions::fixedWithLetterBox)
                rows.append(Row::letterBoxColor);
            if (!stitching)
                rows.append(Row::fileSizeRestriction);
            break;
        }
        }
    }
    return rows;
}

bool GroupCustomizationsModel::showsClearButton(const GroupCustomizations& customizations)
{
    return customizations.stitchedFileName && !customizations.stitchedFileName->isEmpty();
}

// An empty name counts as no name, so both an unset name and "" allow a proposal while stitching
// is on.
bool GroupCustomizationsModel::wantsProposedName(const GroupCustomizations& customizations)
{
    return customizations.isStitching && !showsClearButton(customizations);
}
