#pragma once

#include "TalvoKit/Values/Scaling.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <optional>

// What a conversion group changes on top of its preset. A plain value; the
// dictionary form is stored with each saved custom group.
class GroupCustomizations final
{
public:
    // The customizations a group offers; raw values are the case names.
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
    static QList<Feature> allFeatures();
    static QString rawValue(Feature feature);
    // Case-sensitive; nothing for any other text.
    static std::optional<Feature> featureFromRawValue(const QString& rawValue);

    // A rotation or flip of the picture. Raw values are not in case order.
    class Transform final
    {
    public:
        enum Value : qint64 {
            none = 0,
            ninetyDegreesClockwise = 1,
            ninetyDegreesCounterClockwise = 2,
            hundredAndEightyDegress = 5,
            flipHorizontally = 4,
            flipVertically = 3,
        };

        constexpr Transform(Value value = none) : m_value(value) {}
        constexpr operator Value() const { return m_value; }

        // In picker order: none first, flipVertically last.
        static QList<Transform> allCases();
        // The case for 0 to 5, else nothing.
        static std::optional<Transform> fromRawValue(qint64 rawValue);
        constexpr qint64 rawValue() const { return qint64(m_value); }
        constexpr qint64 id() const { return rawValue(); }
        // The user-facing name, from the kit's string tables.
        QString label() const;
        constexpr bool isPrivate() const { return false; }
        // "-vf" and the filter text; empty for none.
        QStringList ffmpegArguments() const;

    private:
        Value m_value;
    };

    GroupCustomizations() = default;

    // The dictionary form. Nothing (after a log line) when the dictionary has
    // no "featureSet" array of texts; every other missing or mistyped entry
    // takes its fallback.
    static std::optional<GroupCustomizations> fromDictionary(const QVariantMap& dictionary);
    QVariantMap dictionaryRepresentation() const;

    // The factor for video timestamps of a speed change: none without one,
    // 1.0 for 100, else 100 / speedAdjustment. A speed of 0 or below counts
    // as none.
    std::optional<double> speedAdjustmentPTSMultiplier() const;
    // The filter texts the argument builders use: "setpts=F*PTS" when the
    // factor is present and not 1, "atempo=T" for a speed change,
    // "volume=±V.VVdB" for a volume change ("C"-locale numbers, two digits).
    std::optional<QString> videoSpeedFilter() const;
    std::optional<QString> audioTempoFilter() const;
    std::optional<QString> audioVolumeFilter() const;

    // A name for a stitched output from the files' names: their longest
    // common beginning without trailing spaces and punctuation, when it is
    // the whole shortest name or longer than 5 characters; otherwise nothing
    // (no on-device language model is asked on this system).
    static QCoro::Task<std::optional<QString>> commonName(QList<QUrl> urls);
    // Stores commonName(urls) in stitchedFileName when there is one. The
    // caller keeps this value alive until the task has finished.
    QCoro::Task<void> guessStitchFileName(QList<QUrl> urls);

    QSet<Feature> featureSet;
    std::optional<qint64> audioBitrate;
    std::optional<qint64> audioVolumeAdjustment;
    std::optional<qint64> bitrate;
    bool disableConcatStitching = false;
    bool generateChapters = true;
    std::optional<bool> hardwareAccelerationEnabled;
    std::optional<qint64> fileSizeRestriction;
    bool isStitching = false;
    std::optional<qint64> maxBitrate;
    // FFmpeg's "-max_muxing_queue_size"; not part of the dictionary form.
    std::optional<qint64> maximumMuxingQueueSize;
    std::optional<Scaling> scaling;
    std::optional<qint64> speedAdjustment;
    std::optional<QString> stitchedFileName;
    Transform transform;

    bool operator==(const GroupCustomizations& other) const;

private:
    static std::optional<QString> commonPrefixName(const QList<QUrl>& urls);
    static QCoro::Task<std::optional<QString>> commonNameUsingModel(QStringList names);
};

inline size_t qHash(GroupCustomizations::Feature feature, size_t seed = 0)
{
    return qHash(GroupCustomizations::rawValue(feature), seed);
}

size_t qHash(const GroupCustomizations& customizations, size_t seed = 0);
