#pragma once

#include "TalvoKit/Values/Crop.h"
#include "TalvoKit/Values/Language.h"
#include "TalvoKit/Values/Resolution.h"
#include "TalvoKit/Values/TimeRange.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// One video stream of an input file, read from its FFmpeg probe line
// ("Stream #0:0(und): Video: h264 (High), yuv420p(tv, bt709), 1920x1080
// [SAR 1:1 DAR 16:9], 5000 kb/s, 25 fps, 25 tbr, 12800 tbn"). A value; only
// the resolution changes after parsing (rotation).
class VideoTrack final
{
public:
    // The track of a trimmed probe line and the file's duration in seconds,
    // or none for a cover picture ("(attached pic)") or a line without
    // "Video: ".
    static std::optional<VideoTrack> fromLine(const QString& line, double seconds);

    // The largest track by area, then by frame rate; the earlier one on a tie.
    static std::optional<VideoTrack> largest(const QList<VideoTrack>& tracks);

    // A track with the given values, for code that makes tracks itself.
    struct Values final
    {
        int bitrate = 0;
        std::optional<QString> colorspace;
        double dar = 1.0;
        QString format;
        double framesPerSecond = 0;
        QString humanReadableFormat;
        qint64 numberOfFrames = 0;
        Resolution resolution;
        int trackNumber = 0;
        bool isInterlaced = false;
    };
    explicit VideoTrack(const Values& values);

    int bitrate() const { return m_bitrate; } // kbit/s, 0 when unknown
    const std::optional<QString>& colorspace() const { return m_colorspace; }
    double dar() const { return m_dar; }
    const QString& format() const { return m_format; }
    double framesPerSecond() const { return m_framesPerSecond; }
    const QString& humanReadableFormat() const { return m_humanReadableFormat; }
    qint64 numberOfFrames() const { return m_numberOfFrames; }
    // The size written in the line, kept only when the aspect correction
    // changed the width.
    const std::optional<Resolution>& originalResolution() const { return m_originalResolution; }
    const Resolution& resolution() const { return m_resolution; }
    void setResolution(const Resolution& resolution) { m_resolution = resolution; }
    int trackNumber() const { return m_trackNumber; }
    QUuid id() const { return m_id; }
    // Whether the probe gave the stream a field order ("top first", "bottom
    // first", "top coded first (swapped)", "bottom coded first (swapped)"):
    // its frames hold two fields each.
    bool isInterlaced() const { return m_isInterlaced; }

    bool hasAlphaChannel() const;
    double seconds() const;
    void swapWidthAndHeight();

    QString description() const;

    bool operator==(const VideoTrack&) const = default;

private:
    VideoTrack() = default;

    int m_bitrate = 0;
    std::optional<QString> m_colorspace;
    double m_dar = 1.0;
    QString m_format;
    double m_framesPerSecond = 0;
    QString m_humanReadableFormat;
    qint64 m_numberOfFrames = 0;
    std::optional<Resolution> m_originalResolution;
    Resolution m_resolution;
    int m_trackNumber = 0;
    QUuid m_id;
    bool m_isInterlaced = false;
};

size_t qHash(const VideoTrack& track, size_t seed = 0);
