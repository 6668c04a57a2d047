#pragma once

#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Values/GroupCustomizations.h"

#include "HVCore/Foundation/NumberExtensions.h"

#include <QList>
#include <QString>

#include <limits>
#include <optional>

class Preset;

// What the group customizations editor shows, without its widgets: which
// sections and rows appear for a value, a file count and a preset, the
// value rows' defaults and ranges, and the size limit's bounds. The editor's
// widgets bind to these decisions.
class GroupCustomizationsModel final
{
public:
    // The file count of a host without files of its own (the custom groups
    // pane): the test for two files always passes.
    static constexpr qint64 unlimitedFileCount = std::numeric_limits<qint64>::max();

    enum class Section { stitching, bitrates, adjustments, restrictions };
    enum class Row {
        stitchFiles,
        stitchedFileName,
        generateChapters,
        disableConcatStitching,
        bitrate,
        maxBitrate,
        audioBitrate,
        audioVolumeAdjustment,
        speedAdjustment,
        transform,
        scaling,
        letterBoxColor,
        fileSizeRestriction,
    };

    // What the editor needs of a preset.
    enum class PresetClass { video, audio, other };
    struct PresetTraits final
    {
        PresetClass presetClass = PresetClass::other;
        // The video format's bitrates (video presets).
        std::optional<qint64> defaultVideoBitrate;
        // The maximum of a variable-bitrate video format.
        std::optional<qint64> defaultMaximumVideoBitrate;
        MediaFile::FileType outputFileType = MediaFile::FileType::video;
    };
    static PresetTraits traits(Preset* preset);

    // One of the five number rows: its feature and field, title, symbol,
    // slider title, default and range.
    struct ValueRow final
    {
        Row row;
        GroupCustomizations::Feature feature;
        std::optional<qint64> GroupCustomizations::*field;
        QString title;
        QString systemImage;
        bool hiddenWhileStitching;
        QString sliderTitle;
        qint64 defaultValue;
        HV::ClosedRange<qint64> range;
    };
    // In the editor's order: video bitrate, maximum, audio bitrate, volume,
    // speed.
    static QList<ValueRow> valueRows(const PresetTraits& traits);
    static qint64 defaultBitrate(const PresetTraits& traits);
    static qint64 defaultMaxBitrate(const PresetTraits& traits);

    struct SizeLimit final
    {
        qint64 defaultValue;
        HV::ClosedRange<qint64> range;
    };
    // 700000 kB in 1000...10000000 for video presets, else 2000 kB in
    // 50...50000.
    static SizeLimit fileSizeLimit(const PresetTraits& traits);

    static QList<Section> visibleSections(const GroupCustomizations& customizations, qint64 fileCount);
    // The rows shown, in order (a value row's slider shows while its value
    // is set; see showsSlider).
    static QList<Row> visibleRows(const GroupCustomizations& customizations, qint64 fileCount);
    static bool showsSlider(const ValueRow& row, const GroupCustomizations& customizations)
    {
        return (customizations.*row.field).has_value();
    }
    // "Clear" beside the stitched name: only for a name that is not empty.
    static bool showsClearButton(const GroupCustomizations& customizations);
    // Whether a name may be proposed now: stitching on and no name (or an
    // empty one).
    static bool wantsProposedName(const GroupCustomizations& customizations);
};
