/*
 * Declares concrete VideoPreset classes that differ in a handful of overrides: the containers
 * offered, whether subtitles can be muxed, a size limit in one case, and the two factory methods
 * for the formats. The base class calls these overrides when a value is first needed, so the
 * constructors only pass the identifier and name on. The first entry of supportedContainers()
 * becomes the default container, which makes the order of the list matter. The factory methods
 * must return a new, fully adjusted object at each call, since VideoPreset::reset() uses one as
 * its template. MPEG2Preset and HAPPreset also have static hooks that act on the whole class, not
 * on one preset.
 */
#pragma once

#include "TalvoKit/Presets/VideoPreset.h"

// The fixed-recipe video presets: one audio format and one video format
// (with the adjustments of each class) in the containers that fit them.

class DNxHDPreset final : public VideoPreset
{
    Q_OBJECT
    TALVO_PRESET_CLASS("DNxHDPreset", "com.halvard.dnxhd")
public:
    DNxHDPreset(QString identifier, QString name) : VideoPreset(std::move(identifier), std::move(name)) {}
    // With a single entry, container() starts with MXF and reset() goes back to it.
    QList<Format::Container> supportedContainers() const override { return {Format::Container::mxf}; }
    // This concerns subtitles kept as a stream of their own. Burning them into the picture is a
    // separate setting in VideoPreset.
    bool supportsSubtitleMuxing() override { return false; }
    // Needed because the PCM audio has adjustments that the base reset does not bring back.
    void reset() override;

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
    std::unique_ptr<VideoFormat> createVideoFormat() override;
};

// MPEG-4 video tagged as DivX, with MP3 audio, in AVI. It shares its formats and container with
// XvidPreset and differs in the video tag.
class DivXPreset final : public VideoPreset
{
    Q_OBJECT
    TALVO_PRESET_CLASS("DivXPreset", "com.halvard.divx")
public:
    DivXPreset(QString identifier, QString name) : VideoPreset(std::move(identifier), std::move(name)) {}
    QList<Format::Container> supportedContainers() const override { return {Format::Container::avi}; }
    bool supportsSubtitleMuxing() override { return false; }

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
    std::unique_ptr<VideoFormat> createVideoFormat() override;
};

// FLV video with MP3 audio fixed at 44.1 kHz.
class FLVPreset final : public VideoPreset
{
    Q_OBJECT
    TALVO_PRESET_CLASS("FLVPreset", "com.halvard.flv")
public:
    FLVPreset(QString identifier, QString name) : VideoPreset(std::move(identifier), std::move(name)) {}
    QList<Format::Container> supportedContainers() const override { return {Format::Container::flv}; }
    bool supportsSubtitleMuxing() override { return false; }

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
    std::unique_ptr<VideoFormat> createVideoFormat() override;
};

// HEVC video with AAC audio, and the widest choice of containers among these presets.
class HEVCPreset final : public VideoPreset
{
    Q_OBJECT
    TALVO_PRESET_CLASS("HEVCPreset", "com.halvard.hevc")
public:
    HEVCPreset(QString identifier, QString name) : VideoPreset(std::move(identifier), std::move(name)) {}
    // A new preset starts with mp4 because it comes first; putting another container in front
    // would change both the default and what reset() selects.
    QList<Format::Container> supportedContainers() const override { return {Format::Container::mp4, Format::Container::mov, Format::Container::mkv}; }
    bool supportsSubtitleMuxing() override { return true; }

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
    std::unique_ptr<VideoFormat> createVideoFormat() override;
};

// MPEG-1 video with layer II audio in an MPEG stream, which is given no subtitle stream.
class MPEG1Preset final : public VideoPreset
{
    Q_OBJECT
    TALVO_PRESET_CLASS("MPEG1Preset", "com.halvard.mpeg1")
public:
    MPEG1Preset(QString identifier, QString name) : VideoPreset(std::move(identifier), std::move(name)) {}
    QList<Format::Container> supportedContainers() const override { return {Format::Container::mpeg}; }
    bool supportsSubtitleMuxing() override { return false; }

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
    std::unique_ptr<VideoFormat> createVideoFormat() override;
};

// MPEG-4 video with AAC audio in MP4, and the one class here that limits the picture size.
class XboxPreset final : public VideoPreset
{
    Q_OBJECT
    TALVO_PRESET_CLASS("XboxPreset", "com.halvard.xbox")
public:
    XboxPreset(QString identifier, QString name) : VideoPreset(std::move(identifier), std::move(name)) {}
    QList<Format::Container> supportedContainers() const override { return {Format::Container::mp4}; }
    bool supportsSubtitleMuxing() override { return true; }
    // VideoPreset::videoFormat() passes this limit to the format it creates. It also reaches the
    // user through tags(), where a limit of 1280 by 720 in force reads "1280x720".
    std::optional<Resolution> sizeRestriction() const override { return Resolution(1280, 720); }

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
    std::unique_ptr<VideoFormat> createVideoFormat() override;
};

// The counterpart of DivXPreset with the tag XVID, which it also restores after a reset.
class XvidPreset final : public VideoPreset
{
    Q_OBJECT
    TALVO_PRESET_CLASS("XvidPreset", "com.halvard.xvid")
public:
    XvidPreset(QString identifier, QString name) : VideoPreset(std::move(identifier), std::move(name)) {}
    QList<Format::Container> supportedContainers() const override { return {Format::Container::avi}; }
    bool supportsSubtitleMuxing() override { return false; }
    // Runs the base reset and then writes the video tag again.
    void reset() override;

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
    std::unique_ptr<VideoFormat> createVideoFormat() override;
};

// AV1 video with AAC audio in Matroska or MP4.
class AV1Preset final : public VideoPreset
{
    Q_OBJECT
    TALVO_PRESET_CLASS("AV1Preset", "com.halvard.av1")
public:
    AV1Preset(QString identifier, QString name) : VideoPreset(std::move(identifier), std::move(name)) {}
    // Matroska comes first and so is the default, whereas HEVCPreset starts with MP4.
    QList<Format::Container> supportedContainers() const override { return {Format::Container::mkv, Format::Container::mp4}; }
    bool supportsSubtitleMuxing() override { return true; }

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
    std::unique_ptr<VideoFormat> createVideoFormat() override;
};

// MPEG-2 video with AC-3 audio in a VOB file. Unlike the other classes here, it can build its
// conversion with a factory of its own.
class MPEG2Preset final : public VideoPreset
{
    Q_OBJECT
    TALVO_PRESET_CLASS("MPEG2Preset", "com.halvard.mpeg2")
public:
    MPEG2Preset(QString identifier, QString name) : VideoPreset(std::move(identifier), std::move(name)) {}
    QList<Format::Container> supportedContainers() const override { return {Format::Container::vob}; }
    bool supportsSubtitleMuxing() override { return false; }
    // Makes the MPEG-2 builder (the video-files builder with its own
    // frame-size arguments), supplied by the argument-builder library.
    static VideoFilesBuilderFactory setBuilderFactory(VideoFilesBuilderFactory factory);
    // Uses the factory given to setBuilderFactory(), or the general VideoPreset one while none is
    // set.
    std::unique_ptr<ArgumentBuilder> createArgumentBuilder(const MediaFiles& files,
                                                           const GroupCustomizations& customizations,
                                                           const QUrl& destination) override;

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
    std::unique_ptr<VideoFormat> createVideoFormat() override;
};

// ProRes video with AAC audio in a QuickTime movie, the smaller-audio sibling of ProResPCMPreset.
class ProResPreset final : public VideoPreset
{
    Q_OBJECT
    TALVO_PRESET_CLASS("ProResPreset", "com.halvard.prores")
public:
    ProResPreset(QString identifier, QString name) : VideoPreset(std::move(identifier), std::move(name)) {}
    QList<Format::Container> supportedContainers() const override { return {Format::Container::mov}; }
    bool supportsSubtitleMuxing() override { return true; }

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
    std::unique_ptr<VideoFormat> createVideoFormat() override;
};

// The same ProRes video as ProResPreset, but with PCM audio. It is a class of its own with its own
// identifier, so the two exist side by side as separate presets.
class ProResPCMPreset final : public VideoPreset
{
    Q_OBJECT
    TALVO_PRESET_CLASS("ProResPCMPreset", "com.halvard.prores.pcm")
public:
    ProResPCMPreset(QString identifier, QString name) : VideoPreset(std::move(identifier), std::move(name)) {}
    QList<Format::Container> supportedContainers() const override { return {Format::Container::mov}; }
    bool supportsSubtitleMuxing() override { return true; }

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
    std::unique_ptr<VideoFormat> createVideoFormat() override;
};

// Theora video in an Ogg file, with the audio format that WebMPreset also uses.
class TheoraPreset final : public VideoPreset
{
    Q_OBJECT
    TALVO_PRESET_CLASS("TheoraPreset", "com.halvard.theora")
public:
    TheoraPreset(QString identifier, QString name) : VideoPreset(std::move(identifier), std::move(name)) {}
    QList<Format::Container> supportedContainers() const override { return {Format::Container::ogg}; }
    bool supportsSubtitleMuxing() override { return false; }

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
    std::unique_ptr<VideoFormat> createVideoFormat() override;
};

// Windows Media video and audio together in their own container.
class WMVPreset final : public VideoPreset
{
    Q_OBJECT
    TALVO_PRESET_CLASS("WMVPreset", "com.halvard.wmv")
public:
    WMVPreset(QString identifier, QString name) : VideoPreset(std::move(identifier), std::move(name)) {}
    QList<Format::Container> supportedContainers() const override { return {Format::Container::wmv}; }
    bool supportsSubtitleMuxing() override { return false; }

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
    std::unique_ptr<VideoFormat> createVideoFormat() override;
};

// VPX video in WebM, with subtitle muxing turned off.
class WebMPreset final : public VideoPreset
{
    Q_OBJECT
    TALVO_PRESET_CLASS("WebMPreset", "com.halvard.webm")
public:
    WebMPreset(QString identifier, QString name) : VideoPreset(std::move(identifier), std::move(name)) {}
    QList<Format::Container> supportedContainers() const override { return {Format::Container::webM}; }
    bool supportsSubtitleMuxing() override { return false; }

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
    std::unique_ptr<VideoFormat> createVideoFormat() override;
};

// MPEG-4 video with MP3 audio at 44.1 kHz in MP4. XboxPreset uses the same video format and
// container, but with AAC and a size limit.
class MP4MPEG4BasedPreset final : public VideoPreset
{
    Q_OBJECT
    TALVO_PRESET_CLASS("MP4MPEG4BasedPreset", "com.halvard.mp4.mpeg4")
public:
    MP4MPEG4BasedPreset(QString identifier, QString name) : VideoPreset(std::move(identifier), std::move(name)) {}
    QList<Format::Container> supportedContainers() const override { return {Format::Container::mp4}; }
    bool supportsSubtitleMuxing() override { return true; }
    // Puts the 44.1 kHz audio rate back after the base reset.
    void reset() override;

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
    std::unique_ptr<VideoFormat> createVideoFormat() override;
};

// HAP video with PCM audio in a QuickTime movie. It does not override supportsSubtitleMuxing(), so
// the answer of the base class holds.
class HAPPreset final : public VideoPreset
{
    Q_OBJECT
    TALVO_PRESET_CLASS("HAPPreset", "com.halvard.hap")
public:
    HAPPreset(QString identifier, QString name) : VideoPreset(std::move(identifier), std::move(name)) {}
    QList<Format::Container> supportedContainers() const override { return {Format::Container::mov}; }

    // The processor count a new format divides into chunks (the machine's,
    // QThread::idealThreadCount(), unless a test sets its own); hands back
    // the one it replaces.
    using ProcessorCount = int (*)();
    // The count applies to the whole class and takes effect when the next video format is created.
    // Null brings back the machine's own count.
    static ProcessorCount setProcessorCount(ProcessorCount count);

protected:
    // PCM with big-endian samples.
    std::unique_ptr<AudioFormat> createAudioFormat() override;
    // HAP Q with the compressor, in half as many chunks as processors.
    std::unique_ptr<VideoFormat> createVideoFormat() override;
};

// Raw video with MP3 audio in AVI. Subtitle muxing is left to the base class, while DivXPreset and
// XvidPreset refuse it for the same container.
class AVIUncompressedPreset final : public VideoPreset
{
    Q_OBJECT
    TALVO_PRESET_CLASS("AVIUncompressedPreset", "com.halvard.avi.uncompressed")
public:
    AVIUncompressedPreset(QString identifier, QString name) : VideoPreset(std::move(identifier), std::move(name)) {}
    QList<Format::Container> supportedContainers() const override { return {Format::Container::avi}; }

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
    std::unique_ptr<VideoFormat> createVideoFormat() override;
};
