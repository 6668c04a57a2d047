#pragma once

// STAND-IN, to be reconciled by the lead: the smallest forms of what the
// presets read of the media files, the group customizations and the
// argument-builder frame. They are built in full elsewhere in the kit; replace
// this header by theirs and adjust the few field accesses of the presets
// where the real types differ.

#include "HVCore/HVError.h"

#include <QCoroTask>

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

// Whether the kit was opened read-only (as the conversion helper opens it).
class TalvoKitState final
{
public:
    static bool isReadOnly() { return readOnlyFlag(); }
    static void setReadOnly(bool readOnly) { readOnlyFlag() = readOnly; }

private:
    static bool& readOnlyFlag()
    {
        static bool flag = false;
        return flag;
    }
};

// A span of a file in seconds.
struct TimeRange final
{
    double start = 0;
    double duration = 0;
    bool operator==(const TimeRange&) const = default;
};

// What the presets read of one stream of a file.
struct PresetAudioTrackFacts final
{
    int numberOfChannels = 2;
};

// One input file of a conversion, as far as the presets look at it.
class MediaFile
{
public:
    enum class FileType { none = 0, audio = 1, video = 2, picture = 3, pdf = 6, text = 7 };
    // The case name ("none", "audio", ...); settings keys are built from it.
    static QString caseName(FileType type);
    static QString label(FileType type);

    explicit MediaFile(QUrl url, FileType type) : m_url(std::move(url)), m_type(type) {}
    virtual ~MediaFile() = default;

    const QUrl& url() const { return m_url; }
    FileType mediaFileType() const { return m_type; }
    std::optional<TimeRange> timeRange() const { return m_timeRange; }
    void setTimeRange(std::optional<TimeRange> range) { m_timeRange = range; }

private:
    QUrl m_url;
    FileType m_type;
    std::optional<TimeRange> m_timeRange;
};

class AudioFile : public MediaFile
{
public:
    explicit AudioFile(QUrl url, FileType type = FileType::audio) : MediaFile(std::move(url), type) {}
    QList<PresetAudioTrackFacts> audioTracks;
    double duration = 0;
};

class VideoFile final : public AudioFile
{
public:
    explicit VideoFile(QUrl url) : AudioFile(std::move(url), FileType::video) {}
};

class PDFFile final : public MediaFile
{
public:
    explicit PDFFile(QUrl url) : MediaFile(std::move(url), FileType::pdf) {}
    QVariantMap additionalPayloadData;
};

// The group's choices that a preset offers and that the ringtone builder reads.
struct PresetCustomizations final
{
    enum class Feature {
        audioBitrate,
        audioVolumeAdjustment,
        bitrate,
        fileSizeRestriction,
        generateChapters,
        maxBitrate,
        sizeRestriction,
        speedAdjustment,
        stitching,
        transform,
    };
    std::optional<int> maximumMuxingQueueSize;
};

inline size_t qHash(PresetCustomizations::Feature feature, size_t seed = 0)
{
    return qHash(int(feature), seed);
}

// The argument builder of one conversion: yields the child's arguments.
class ArgumentBuilder
{
public:
    virtual ~ArgumentBuilder() = default;
    virtual QCoro::Task<QStringList> buildArguments() = 0;
};

// Thrown where a conversion's arguments cannot be built.
class ArgumentBuilderError final : public HVError
{
public:
    using HVError::HVError;
};
