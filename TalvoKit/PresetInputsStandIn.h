#pragma once

// STAND-IN, to be reconciled by the lead: the smallest forms of what the
// presets read of the media files, the group customizations and the
// argument-builder frame. They are built in full elsewhere in the kit; replace
// this header by theirs and adjust the few field accesses of the presets
// where the real types differ.

#include "TalvoKit/FormatInputsStandIn.h"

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

// One input file of a conversion, as far as the presets look at it: its
// kind, its URL and trimming, and for audio and video files their audio
// tracks and duration.
class MediaFile
{
public:
    enum class FileType { none = 0, audio = 1, video = 2, picture = 3, pdf = 6, text = 7 };
    // The case name ("none", "audio", ...); settings keys are built from it.
    static QString caseName(FileType type);
    static QString label(FileType type);

    MediaFile(QUrl url, FileType type) : m_url(std::move(url)), m_type(type) {}
    virtual ~MediaFile() = default;

    const QUrl& url() const { return m_url; }
    FileType mediaFileType() const { return m_type; }
    bool isVideoFile() const { return m_type == FileType::video; }
    bool isPDFFile() const { return m_type == FileType::pdf; }

    std::optional<TimeRange> timeRange;
    QList<AudioTrack> audioTracks;
    double duration = 0;
    // A PDF file standing for one page holds "PDFPage".
    QVariantMap additionalPayloadData;

private:
    QUrl m_url;
    FileType m_type;
};

// The group customizations a preset offers.
enum class CustomizationFeature {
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

inline size_t qHash(CustomizationFeature feature, size_t seed = 0)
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

// An image filter of the helper's chain: its dictionary carries its
// "filterTypeID" and its parameters.
class ImageFilter
{
public:
    using Factory = std::unique_ptr<ImageFilter> (*)(const QVariantMap& dictionary);

    virtual ~ImageFilter() = default;
    virtual QVariantMap dictionaryRepresentation() const = 0;

    // The filter a dictionary describes, through the filter class its
    // "filterTypeID" names; none (logged) without an identifier or for an
    // identifier no class has, none (not logged) when the class refuses it.
    static std::unique_ptr<ImageFilter> filter(const QVariantMap& dictionary);
    // Makes a filter class known by its identifier.
    static void registerFilterClass(const QString& filterTypeIdentifier, Factory factory);
};
