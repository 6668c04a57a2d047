/*
 * Builds the audio and video formats behind the fixed video presets and puts each class's own
 * adjustments on them. VideoPreset asks for a video format on the first use of videoFormat() and
 * again in reset(), where the settings of a fresh object are loaded into the existing one. Three
 * classes therefore override reset() and set their adjustments again once the base has run. The
 * MPEG-2 builder factory and the HAP processor count sit in function-local statics, so one value
 * serves all presets in the program and a replacement affects whatever is created after it.
 */
#include "TalvoKit/Presets/VideoCodecPresets.h"

#include "TalvoKit/Formats/Audio/AACFormat.h"
#include "TalvoKit/Formats/Audio/AC3Format.h"
#include "TalvoKit/Formats/Audio/MP2Format.h"
#include "TalvoKit/Formats/Audio/MP3Format.h"
#include "TalvoKit/Formats/Audio/PCMFormat.h"
#include "TalvoKit/Formats/Audio/WMAFormat.h"
#include "TalvoKit/Formats/AV1Format.h"
#include "TalvoKit/Formats/DNXHDFormat.h"
#include "TalvoKit/Formats/FLVFormat.h"
#include "TalvoKit/Formats/HAPFormat.h"
#include "TalvoKit/Formats/HEVCFormat.h"
#include "TalvoKit/Formats/Image/RAWFormat.h"
#include "TalvoKit/Formats/MPEG1Format.h"
#include "TalvoKit/Formats/MPEG2Format.h"
#include "TalvoKit/Formats/MPEG4Format.h"
#include "TalvoKit/Formats/ProResFormat.h"
#include "TalvoKit/Formats/TheoraFormat.h"
#include "TalvoKit/Formats/VobFormat.h"
#include "TalvoKit/Formats/VPXFormat.h"
#include "TalvoKit/Formats/WMVFormat.h"

#include <QThread>

#include <utility>

// The default names of these presets are fixed literals that do not go through Localized() here.
QString DNxHDPreset::staticDefaultName()
{
    return QStringLiteral("DNxHD");
}

TALVO_PRESET_CLASS_DEFINITION(DNxHDPreset)

std::unique_ptr<AudioFormat> DNxHDPreset::createAudioFormat()
{
    auto format = std::make_unique<PCMFormat>();
    // DNxHDPreset::reset() repeats these three values, so a change here has to be made there too,
    // or a reset preset would differ from a new one. At these settings each channel takes 48000 x
    // 16 = 768000 bits per second.
    format->setUsesBigEndian(false);
    format->setSampleBits(16);
    format->setFrequency(48000);
    return format;
}

std::unique_ptr<VideoFormat> DNxHDPreset::createVideoFormat()
{
    auto format = std::make_unique<DNXHDFormat>();
    return format;
}

QString DivXPreset::staticDefaultName()
{
    return QStringLiteral("DivX (AVI)");
}

TALVO_PRESET_CLASS_DEFINITION(DivXPreset)

std::unique_ptr<AudioFormat> DivXPreset::createAudioFormat()
{
    auto format = std::make_unique<MP3Format>();
    return format;
}

std::unique_ptr<VideoFormat> DivXPreset::createVideoFormat()
{
    auto format = std::make_unique<MPEG4Format>();
    // AVI names its codec by a four-character code, and players choose a decoder by it. The tag is
    // what sets this stream apart from XvidPreset's, which uses the same format classes.
    format->setVideoTag(QStringLiteral("DX50"));
    return format;
}

QString FLVPreset::staticDefaultName()
{
    return QStringLiteral("FLV");
}

TALVO_PRESET_CLASS_DEFINITION(FLVPreset)

std::unique_ptr<AudioFormat> FLVPreset::createAudioFormat()
{
    auto format = std::make_unique<MP3Format>();
    // An FLV audio tag has codes for only a few sample rates, of which 44.1 kHz is the highest for
    // MP3; 48 kHz has none.
    format->setFrequency(44100);
    return format;
}

std::unique_ptr<VideoFormat> FLVPreset::createVideoFormat()
{
    auto format = std::make_unique<FLVFormat>();
    return format;
}

QString HEVCPreset::staticDefaultName()
{
    return QStringLiteral("HEVC (H.265)");
}

TALVO_PRESET_CLASS_DEFINITION(HEVCPreset)

std::unique_ptr<AudioFormat> HEVCPreset::createAudioFormat()
{
    // AAC can be stored in mp4, mov and mkv alike, so the audio format can stay when the user
    // switches between this preset's containers.
    auto format = std::make_unique<AACFormat>();
    return format;
}

std::unique_ptr<VideoFormat> HEVCPreset::createVideoFormat()
{
    auto format = std::make_unique<HEVCFormat>();
    return format;
}

QString MPEG1Preset::staticDefaultName()
{
    return QStringLiteral("MPEG-1");
}

TALVO_PRESET_CLASS_DEFINITION(MPEG1Preset)

std::unique_ptr<AudioFormat> MPEG1Preset::createAudioFormat()
{
    // MPEG audio layer II is the usual companion of MPEG-1 video in a program stream.
    auto format = std::make_unique<MP2Format>();
    return format;
}

std::unique_ptr<VideoFormat> MPEG1Preset::createVideoFormat()
{
    auto format = std::make_unique<MPEG1Format>();
    return format;
}

QString XboxPreset::staticDefaultName()
{
    return QStringLiteral("Xbox");
}

TALVO_PRESET_CLASS_DEFINITION(XboxPreset)

std::unique_ptr<AudioFormat> XboxPreset::createAudioFormat()
{
    auto format = std::make_unique<AACFormat>();
    return format;
}

std::unique_ptr<VideoFormat> XboxPreset::createVideoFormat()
{
    // The 1280 x 720 limit is not set here: VideoPreset::videoFormat() puts sizeRestriction() on
    // the format after this method returns it.
    auto format = std::make_unique<MPEG4Format>();
    return format;
}

QString XvidPreset::staticDefaultName()
{
    return QStringLiteral("Xvid (AVI)");
}

TALVO_PRESET_CLASS_DEFINITION(XvidPreset)

std::unique_ptr<AudioFormat> XvidPreset::createAudioFormat()
{
    auto format = std::make_unique<MP3Format>();
    return format;
}

std::unique_ptr<VideoFormat> XvidPreset::createVideoFormat()
{
    auto format = std::make_unique<MPEG4Format>();
    // XvidPreset::reset() sets the same tag again; keep the two in step.
    format->setVideoTag(QStringLiteral("XVID"));
    return format;
}

QString AV1Preset::staticDefaultName()
{
    return QStringLiteral("AV1");
}

TALVO_PRESET_CLASS_DEFINITION(AV1Preset)

std::unique_ptr<AudioFormat> AV1Preset::createAudioFormat()
{
    auto format = std::make_unique<AACFormat>();
    return format;
}

std::unique_ptr<VideoFormat> AV1Preset::createVideoFormat()
{
    auto format = std::make_unique<AV1Format>();
    return format;
}

QString MPEG2Preset::staticDefaultName()
{
    return QStringLiteral("MPEG-2");
}

TALVO_PRESET_CLASS_DEFINITION(MPEG2Preset)

std::unique_ptr<AudioFormat> MPEG2Preset::createAudioFormat()
{
    // AC-3 is one of the audio codings that a DVD-style VOB stream carries.
    auto format = std::make_unique<AC3Format>();
    return format;
}

std::unique_ptr<VideoFormat> MPEG2Preset::createVideoFormat()
{
    auto format = std::make_unique<MPEG2Format>();
    return format;
}

QString ProResPreset::staticDefaultName()
{
    return QStringLiteral("ProRes");
}

TALVO_PRESET_CLASS_DEFINITION(ProResPreset)

std::unique_ptr<AudioFormat> ProResPreset::createAudioFormat()
{
    // The audio is the one difference in formats between this preset and ProResPCMPreset; both
    // make the same ProRes video.
    auto format = std::make_unique<AACFormat>();
    return format;
}

std::unique_ptr<VideoFormat> ProResPreset::createVideoFormat()
{
    auto format = std::make_unique<ProResFormat>();
    return format;
}

QString ProResPCMPreset::staticDefaultName()
{
    return QStringLiteral("ProRes (PCM Audio)");
}

TALVO_PRESET_CLASS_DEFINITION(ProResPCMPreset)

std::unique_ptr<AudioFormat> ProResPCMPreset::createAudioFormat()
{
    // Byte order, sample size and rate are left at what PCMFormat starts with, unlike in
    // DNxHDPreset, so no reset() override is needed to repeat them.
    auto format = std::make_unique<PCMFormat>();
    return format;
}

std::unique_ptr<VideoFormat> ProResPCMPreset::createVideoFormat()
{
    auto format = std::make_unique<ProResFormat>();
    return format;
}

QString TheoraPreset::staticDefaultName()
{
    return QStringLiteral("Ogg (Theora)");
}

TALVO_PRESET_CLASS_DEFINITION(TheoraPreset)

std::unique_ptr<AudioFormat> TheoraPreset::createAudioFormat()
{
    // VobFormat is an audio format here, the same one WebMPreset uses, and not the vob container
    // that MPEG2Preset writes to.
    auto format = std::make_unique<VobFormat>();
    return format;
}

std::unique_ptr<VideoFormat> TheoraPreset::createVideoFormat()
{
    auto format = std::make_unique<TheoraFormat>();
    return format;
}

QString WMVPreset::staticDefaultName()
{
    return QStringLiteral("WMV");
}

TALVO_PRESET_CLASS_DEFINITION(WMVPreset)

std::unique_ptr<AudioFormat> WMVPreset::createAudioFormat()
{
    auto format = std::make_unique<WMAFormat>();
    return format;
}

std::unique_ptr<VideoFormat> WMVPreset::createVideoFormat()
{
    auto format = std::make_unique<WMVFormat>();
    return format;
}

QString WebMPreset::staticDefaultName()
{
    return QStringLiteral("WebM");
}

TALVO_PRESET_CLASS_DEFINITION(WebMPreset)

std::unique_ptr<AudioFormat> WebMPreset::createAudioFormat()
{
    auto format = std::make_unique<VobFormat>();
    return format;
}

std::unique_ptr<VideoFormat> WebMPreset::createVideoFormat()
{
    // WebM allows only a short list of codecs, with VP8, VP9 and AV1 for video, so a format put in
    // this place must stay within that list.
    auto format = std::make_unique<VPXFormat>();
    return format;
}

QString MP4MPEG4BasedPreset::staticDefaultName()
{
    return QStringLiteral("MP4 (MPEG-4)");
}

TALVO_PRESET_CLASS_DEFINITION(MP4MPEG4BasedPreset)

std::unique_ptr<AudioFormat> MP4MPEG4BasedPreset::createAudioFormat()
{
    auto format = std::make_unique<MP3Format>();
    // Repeated in MP4MPEG4BasedPreset::reset(), which has to change together with this line.
    format->setFrequency(44100);
    return format;
}

std::unique_ptr<VideoFormat> MP4MPEG4BasedPreset::createVideoFormat()
{
    auto format = std::make_unique<MPEG4Format>();
    return format;
}

// The cast to PCMFormat yields null if the preset holds audio of another class, and the three
// adjustments are then skipped.
void DNxHDPreset::reset()
{
    VideoPreset::reset();
    // The audio loaded an empty dictionary; the creation adjustments (16-bit
    // little-endian PCM at 48 kHz) apply again, as DNxHD files expect them.
    if (auto* format = dynamic_cast<PCMFormat*>(&audioFormat())) {
        format->setUsesBigEndian(false);
        format->setSampleBits(16);
        format->setFrequency(48000);
    }
}

// The tag is written after the base reset because that loads a new format's dictionary into the
// existing object; set earlier, it could be overwritten. A format of another class, which
// setVideoFormat() can install, fails the cast and keeps its own settings.
void XvidPreset::reset()
{
    VideoPreset::reset();
    if (auto* format = dynamic_cast<MPEG4Format*>(&videoFormat()))
        format->setVideoTag(QStringLiteral("XVID"));
}

// Follows the order used in XvidPreset::reset(), here for the audio: base first, then the 44.1 kHz
// rate that createAudioFormat() gives a new format.
void MP4MPEG4BasedPreset::reset()
{
    VideoPreset::reset();
    if (auto* format = dynamic_cast<MP3Format*>(&audioFormat()))
        format->setFrequency(44100);
}

namespace {

// Kept apart from the factory in VideoPreset, so MPEG-2 can have its own builder while the other
// presets share the general one. It starts empty.
VideoPreset::VideoFilesBuilderFactory& mpeg2BuilderFactory()
{
    static VideoPreset::VideoFilesBuilderFactory factory;
    return factory;
}

} // namespace

// Returns the factory that was in place, so a caller can put it back later. Passing an empty
// factory returns MPEG-2 to the general builder.
VideoPreset::VideoFilesBuilderFactory MPEG2Preset::setBuilderFactory(VideoFilesBuilderFactory factory)
{
    return std::exchange(mpeg2BuilderFactory(), std::move(factory));
}

std::unique_ptr<ArgumentBuilder> MPEG2Preset::createArgumentBuilder(const MediaFiles& files,
                                                                    const GroupCustomizations& customizations,
                                                                    const QUrl& destination)
{
    // Without a factory of its own, MPEG-2 falls back to the base method, which throws
    // ArgumentBuilderError if the general factory is missing as well.
    if (!mpeg2BuilderFactory())
        return VideoPreset::createArgumentBuilder(files, customizations, destination);
    return mpeg2BuilderFactory()(*this, files, customizations, destination);
}

// --- HAP and uncompressed AVI ---

namespace {

int machineProcessorCount()
{
    return QThread::idealThreadCount();
}

// Never holds null: it starts with the machine's count, and setProcessorCount() replaces a null
// argument with the same function. createVideoFormat() can therefore call it unchecked.
HAPPreset::ProcessorCount& processorCount()
{
    static HAPPreset::ProcessorCount count = &machineProcessorCount;
    return count;
}

} // namespace

QString HAPPreset::staticDefaultName()
{
    return QStringLiteral("HAP");
}

TALVO_PRESET_CLASS_DEFINITION(HAPPreset)

HAPPreset::ProcessorCount HAPPreset::setProcessorCount(ProcessorCount count)
{
    // A null argument restores the machine's count. The previous function is returned, so a test
    // can set its own and afterwards hand back what it received.
    return std::exchange(processorCount(), count ? count : &machineProcessorCount);
}

std::unique_ptr<AudioFormat> HAPPreset::createAudioFormat()
{
    auto format = std::make_unique<PCMFormat>();
    // Big-endian samples, the opposite of DNxHDPreset; the sample size and the rate stay as
    // PCMFormat starts them.
    format->setUsesBigEndian(true);
    return format;
}

std::unique_ptr<VideoFormat> HAPPreset::createVideoFormat()
{
    auto format = std::make_unique<HAPFormat>();
    // Integer division rounds down: 8 processors give 4 chunks and 7 give 3. The count is read at
    // each creation, so a new function set through setProcessorCount() does not change formats
    // that already exist.
    format->setChunks(processorCount()() / 2);
    format->setFormat(HAPFormat::Format::hapQ);
    format->setUseCompressor(true);
    return format;
}

QString AVIUncompressedPreset::staticDefaultName()
{
    return QStringLiteral("AVI (Uncompressed)");
}

TALVO_PRESET_CLASS_DEFINITION(AVIUncompressedPreset)

std::unique_ptr<AudioFormat> AVIUncompressedPreset::createAudioFormat()
{
    // Only the picture is raw in this preset; the sound is MP3 with that format's own starting
    // values.
    return std::make_unique<MP3Format>();
}

std::unique_ptr<VideoFormat> AVIUncompressedPreset::createVideoFormat()
{
    return std::make_unique<RAWFormat>();
}
