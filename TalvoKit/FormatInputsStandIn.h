#pragma once

// STAND-IN, to be reconciled by the lead: the smallest forms of the kit
// values (Resolution, ResolutionScaling, Scaling, GroupCustomizations), the
// track values (AudioTrack, VideoTrack, SubtitleTrack) and the media files
// (AudioFile, VideoFile) that the formats read. They are built in full
// elsewhere in the kit; replace this header by theirs and adjust the field
// accesses of the formats where the real types differ.

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <limits>
#include <optional>
#include <variant>

// A frame size in whole pixels.
struct Resolution final
{
    qint64 height = 0;
    qint64 width = 0;

    static Resolution make(qint64 width, qint64 height) { return Resolution{height, width}; }
    static constexpr qint64 unlimited = std::numeric_limits<qint64>::max();

    bool operator==(const Resolution&) const = default;
    // Each side multiplied by the factor, truncated to whole pixels.
    Resolution operator*(double factor) const;
    // Each side rounded down to a multiple of `multiple` (1 leaves it).
    Resolution ensuringDimensions(qint64 multiple) const;
    // Scaled, aspect kept, to fit the bounds; unchanged when `scalesUp` is
    // false and it is strictly smaller on both sides, or a bound is zero.
    Resolution fitting(const Resolution& bounds, bool scalesUp) const;

    // Coded form ("height", "width").
    QVariantMap encodedFields() const;
    static std::optional<Resolution> decoded(const QVariantMap& fields, QString& error);
    static QString codableTypeName() { return QStringLiteral("Resolution"); }
};

struct ResolutionScaling final
{
    enum class ScaleOptions { scaleDownToFit, scaleUpOrDownToFit, fixed, fixedWithLetterBox };

    struct Color final
    {
        double red = 0;
        double green = 0;
        double blue = 0;
        bool operator==(const Color&) const = default;
    };

    qint64 width = 0;
    qint64 height = 0;
    Color letterBoxColor;
    ScaleOptions scaleOptions = ScaleOptions::scaleDownToFit;

    bool operator==(const ResolutionScaling&) const = default;
};

// An output scaling: a percentage or a target frame.
struct Scaling final
{
    std::variant<int, ResolutionScaling> value;

    static Scaling percentual(int percentage) { return Scaling{percentage}; }
    static Scaling resolution(const ResolutionScaling& scaling) { return Scaling{scaling}; }

    const int* percentage() const { return std::get_if<int>(&value); }
    const ResolutionScaling* resolutionScaling() const { return std::get_if<ResolutionScaling>(&value); }

    bool operator==(const Scaling&) const = default;

    QVariantMap dictionaryRepresentation() const;
    static std::optional<Scaling> fromDictionary(const QVariantMap& dictionary);
    // The frame the scaling produces for the source when that differs from
    // it; otherwise the largest integer on both sides for a percentage and
    // the target for a resolution scaling.
    Resolution resolutionRestriction(const std::optional<Resolution>& source) const;
};

struct GroupCustomizations final
{
    enum class Transform { none, rotateLeft, rotateRight, rotate180, flipHorizontal, flipVertical };

    std::optional<int> audioBitrate;
    std::optional<int> audioVolumeAdjustment;
    std::optional<int> bitrate;
    std::optional<int> maxBitrate;
    std::optional<qint64> fileSizeRestriction;
    bool isStitching = false;
    bool disableConcatStitching = false;
    std::optional<int> speedAdjustment;
    Transform transform = Transform::none;
    std::optional<Scaling> scaling;
    std::optional<bool> hardwareAccelerationEnabled;
    std::optional<int> maximumMuxingQueueSize;
};

struct AudioTrack final
{
    int bitrate = 0;
    QString format;
    int frequency = 0;
    int numberOfChannels = 1;
};

struct VideoTrack final
{
    int bitrate = 0;
    std::optional<QString> colorspace;
    QString format;
    double framesPerSecond = 0;
    Resolution resolution;
};

struct SubtitleTrack final
{
    struct Format final
    {
        QString rawValue;
    };
    Format format;
};

// One audio input of a file: one of its own streams, which the user may
// switch off, or an added side file, which always counts.
struct AudioSource final
{
    enum class Kind { track, file };

    Kind kind = Kind::track;
    AudioTrack audioTrack;
    bool isEnabled = true;

    bool counts() const { return kind == Kind::file || isEnabled; }
};

struct AudioFile
{
    QUrl url;
    QList<AudioTrack> audioTracks;
    QList<AudioSource> audioSources;
    double duration = 0;
};

struct VideoFile : AudioFile
{
};
