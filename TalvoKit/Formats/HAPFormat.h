#pragma once

#include "TalvoKit/Formats/VideoFormat.h"

// HAP intra-frame video, in chunks that decode in parallel.
class HAPFormat final : public VideoFormat
{
    Q_OBJECT

public:
    enum class Format { hap, hapAlpha, hapQ };

    HAPFormat();

    static QString identifier() { return QStringLiteral("com.halvard.hap"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("HAP"); }

    int chunks() const { return m_chunks; }
    void setChunks(int chunks) { assign(m_chunks, chunks); }
    Format format() const { return m_format; }
    void setFormat(Format format) { assign(m_format, format); }
    bool useCompressor() const { return m_useCompressor; }
    void setUseCompressor(bool use) { assign(m_useCompressor, use); }
    // The processor count, at most 64: the most chunks the editor offers.
    static int maxChunks();
    // The value FFmpeg's "-format" takes.
    static QString ffmpegValue(Format format);

    QString codec(const VideoArgumentsContext&) const override { return QStringLiteral("hap"); }
    // "-chunks" is at least 1, also on a machine with a single processor.
    QStringList encoderArguments(const VideoArgumentsContext& context) const override;
    bool canBeCopied(const VideoTrack&, const VideoArgumentsContext&) const override { return false; }
    std::optional<QString> pixelFormat(const VideoArgumentsContext&) const override;
    int requiredResolutionMultiple() const override { return 4; }

    PersistedDictionary dictionaryRepresentation() const override;
    void load(const PersistedDictionary& dictionary) override;

private:
    static int halfTheProcessors();

    int m_chunks = 0;
    Format m_format = Format::hapQ;
    bool m_useCompressor = true;
};

TALVO_KIT_ENUM(HAPFormat::Format, QString, {hap, QStringLiteral("hap"), "Hap"},
               {hapAlpha, QStringLiteral("hapAlpha"), "Hap Alpha"}, {hapQ, QStringLiteral("hapQ"), "Hap Q"});
