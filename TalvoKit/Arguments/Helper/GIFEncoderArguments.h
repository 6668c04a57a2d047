#pragma once

#include "TalvoKit/Values/Crop.h"
#include "TalvoKit/Values/Resolution.h"
#include "TalvoKit/Values/TimeRange.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

// What the conversion helper's GIF encoder needs of one conversion: the
// source and its chosen video track, the output size and frame rate, the
// crop, the trim and where to write. The GIF preset's builder writes it; the
// helper ("TalvoTools gifAnimation [--debug] <payload>") reads it back.
//
// The keyed form holds "trackIndex", "width", "height", "fps", "loopCount"
// (integers), "originalFileResolution", "crop" and "timeRange" (their coded
// forms, the last two only when set) and "inputURL", "outputURL",
// "temporaryDirectoryURL" (file URLs as text, "file:///…", percent-encoded).
// On the command line it travels as a binary property list in base64
// without line breaks.
class GIFEncoderArguments final
{
public:
    GIFEncoderArguments(qint64 trackIndex, qint64 width, qint64 height, qint64 fps, qint64 loopCount,
                        Resolution originalFileResolution, std::optional<Crop> crop,
                        std::optional<TimeRange> timeRange, QUrl inputURL, QUrl outputURL,
                        QUrl temporaryDirectoryURL);

    qint64 trackIndex() const { return m_trackIndex; }
    qint64 width() const { return m_width; }
    qint64 height() const { return m_height; }
    qint64 fps() const { return m_fps; }
    qint64 loopCount() const { return m_loopCount; }
    const Resolution& originalFileResolution() const { return m_originalFileResolution; }
    const std::optional<Crop>& crop() const { return m_crop; }
    const std::optional<TimeRange>& timeRange() const { return m_timeRange; }
    const QUrl& inputURL() const { return m_inputURL; }
    const QUrl& outputURL() const { return m_outputURL; }
    const QUrl& temporaryDirectoryURL() const { return m_temporaryDirectoryURL; }

    void setLoopCount(qint64 loopCount) { m_loopCount = loopCount; }
    void setCrop(std::optional<Crop> crop) { m_crop = std::move(crop); }
    void setTimeRange(std::optional<TimeRange> timeRange) { m_timeRange = std::move(timeRange); }

    // The keyed form: nine entries, eleven with crop and time range.
    QVariantMap encoded() const;
    // Throws CodingError when a required key is missing or an entry holds a
    // value of the wrong kind (a URL that is no file URL included); an
    // absent "crop" or "timeRange" reads as none.
    static GIFEncoderArguments decoded(const QVariantMap& container);

    // The binary property list of the keyed form, in base64.
    QString payload() const;
    // Reads a payload; throws CodingError (invalidValue) when the text is not
    // base64 or holds no property-list dictionary, else what decoded()
    // throws.
    static GIFEncoderArguments fromPayload(const QString& payload);

    bool operator==(const GIFEncoderArguments&) const = default;

private:
    qint64 m_trackIndex;
    qint64 m_width;
    qint64 m_height;
    qint64 m_fps;
    qint64 m_loopCount;
    Resolution m_originalFileResolution;
    std::optional<Crop> m_crop;
    std::optional<TimeRange> m_timeRange;
    QUrl m_inputURL;
    QUrl m_outputURL;
    QUrl m_temporaryDirectoryURL;
};
