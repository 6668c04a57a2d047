#pragma once

#include "TalvoKit/Presets/SelfBuildingVideoPreset.h"

#include <QList>
#include <QPointer>

// One variant of the stream; equal only to itself.
class HLSStreamRendition final : public QObject
{
    Q_OBJECT

public:
    // The first default: "1080p", 1920 × 1080, 5000 and 192 kbit/s.
    HLSStreamRendition();
    // A file name that isValidFileName() refuses becomes "rendition".
    HLSStreamRendition(QString fileName, Resolution resolution, qint64 bitrate, qint64 audioBitrate);

    // "1080p", "720p", "480p" (720 × 480), "360p", "240p".
    static QList<std::shared_ptr<HLSStreamRendition>> createDefaultRenditions();
    // One path component: not empty, no "/", "\", "%" or control
    // character, not "..", no leading ".". The name becomes a folder and
    // part of FFmpeg's segment pattern.
    static bool isValidFileName(const QString& name);

    qint64 audioBitrate() const { return m_audioBitrate; }
    void setAudioBitrate(qint64 bitrate);
    qint64 bitrate() const { return m_bitrate; }
    void setBitrate(qint64 bitrate);
    const QString& fileName() const { return m_fileName; }
    // False, changing nothing, for a name isValidFileName() refuses.
    bool setFileName(const QString& name);
    Resolution resolution() const { return m_resolution; }
    void setResolution(Resolution resolution);
    qint64 width() const { return m_resolution.width(); }
    void setWidth(qint64 width) { setResolution(Resolution(width, m_resolution.height())); }
    qint64 height() const { return m_resolution.height(); }
    void setHeight(qint64 height) { setResolution(Resolution(m_resolution.width(), height)); }

    // {"audioBitrate", "bitrate", "fileName", "resolution"}.
    QVariantMap encoded() const;
    // Throws CodingError for a missing key, a value of another kind or a
    // file name that isValidFileName() refuses.
    static std::shared_ptr<HLSStreamRendition> decoded(const QVariantMap& fields);

Q_SIGNALS:
    void changed();

private:
    qint64 m_audioBitrate = 192;
    qint64 m_bitrate = 5000;
    QString m_fileName = QStringLiteral("1080p");
    Resolution m_resolution{1920, 1080};
};

// An HTTP Live Streaming package: the destination folder holds a master
// playlist "master.m3u8" and one folder per rendition with its playlist and
// MPEG-TS segments, all encoded in one FFmpeg run. No group customization
// applies.
class HLSStreamPreset final : public SelfBuildingVideoPreset<HLSStreamPreset>
{
    Q_OBJECT
    TALVO_PRESET_CLASS("HLSStreamPreset", "com.halvard.hls.stream")

public:
    using Rendition = HLSStreamRendition;
    using Renditions = QList<std::shared_ptr<Rendition>>;

    // A plain video format; the builder never reads it.
    class HLSFormat final : public VideoFormat
    {
    public:
        static QString identifier() { return QStringLiteral("com.halvard.hls.stream.format"); }
        QString formatIdentifier() const override { return identifier(); }
        QString name() const override { return QStringLiteral("HLS"); }
    };

    HLSStreamPreset(QString identifier, QString name);

    const Renditions& renditions() const { return m_renditions; }
    // Signalled unless the list holds the same objects in the same order.
    void setRenditions(Renditions renditions);

    // The stored form: a binary property list of an array of rendition
    // dictionaries; none when it does not decode.
    static QByteArray encodedRenditions(const Renditions& renditions);
    static std::optional<Renditions> decodedRenditions(const QVariant& stored);

    FeatureSet customizableFeatureSet() override { return {}; }
    std::optional<QString> pathExtension() override { return QString(); }
    OutputFolder::OwnEntry outputFolderEntries() const override { return &OutputFolder::isHLSEntry; }
    PersistedDictionary dictionaryRepresentation() override;
    void reset() override;

Q_SIGNALS:
    void renditionsChanged();

protected:
    bool restore(const PersistedDictionary& dictionary) override;
    std::unique_ptr<AudioFormat> createAudioFormat() override;
    std::unique_ptr<VideoFormat> createVideoFormat() override { return std::make_unique<HLSFormat>(); }

private:
    Renditions m_renditions;
};
