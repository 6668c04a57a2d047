/*
 * Adds the video half of a preset to AudioPreset: container, video format and subtitle settings,
 * with their saving, loading and reset. The container and the format are filled on first access
 * through virtual methods of the concrete class, so a plain getter may create an object and emit a
 * signal. restore() drops both and rebuilds them from a dictionary, while reset() goes through the
 * setters and keeps the format object. The conversion itself is handed to a builder factory shared
 * by the program, which must be set before createArgumentBuilder() can succeed.
 */
#include "TalvoKit/Presets/VideoPreset.h"

#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Formats/Audio/LossyAudioFormat.h"
#include "TalvoKit/Formats/VariableBitrateVideoFormat.h"
#include "TalvoKit/Platform/FontFamilies.h"

#include "HVCore/Localization/Localized.h"

#include <utility>

namespace {

// As a function-local static it is created on first use, so it can be set even while other static
// objects are still being initialised.
VideoPreset::VideoFilesBuilderFactory& builderFactory()
{
    static VideoPreset::VideoFilesBuilderFactory factory;
    return factory;
}

} // namespace

QString VideoPreset::BurnedSubtitleOptions::Font::label() const
{
    return fontName.value_or(Localized(QStringLiteral("Default"), HV::Bundle::talvoKit()));
}

// The list is built once, at the first call, with the default font in front. Fonts installed later
// do not appear until the program restarts.
const QList<VideoPreset::BurnedSubtitleOptions::Font>& VideoPreset::BurnedSubtitleOptions::Font::allValues()
{
    static const QList<Font> fonts = [] {
        QList<Font> list{defaultFont()};
        for (const QString& family : FontFamilies::installedFamilies())
            list.append(Font{family});
        return list;
    }();
    return fonts;
}

// A missing name, or one whose font is not installed, gives the default font. The stored name is
// left alone, so the choice works again where that font exists.
VideoPreset::BurnedSubtitleOptions::Font VideoPreset::BurnedSubtitleOptions::font() const
{
    for (const Font& font : Font::allValues()) {
        if (font.fontName == fontName)
            return font;
    }
    return Font::defaultFont();
}

// Returns the previous factory so that the caller can restore it.
VideoPreset::VideoFilesBuilderFactory VideoPreset::setVideoFilesBuilderFactory(VideoFilesBuilderFactory factory)
{
    return std::exchange(builderFactory(), std::move(factory));
}

// No format or container is made here: a virtual call in this constructor would not reach the
// overrides of the derived class.
VideoPreset::VideoPreset(QString identifier, QString name) : AudioPreset(std::move(identifier), std::move(name)) {}

Format::Container VideoPreset::container()
{
    if (!m_container) {
        const QList<Format::Container> containers = supportedContainers();
        // The member is set before the signal goes out, so a slot that calls container() gets the
        // value and does not start the choice over.
        m_container = containers.isEmpty() ? Format::Container::none : containers.first();
        Q_EMIT containerChanged();
    }
    return *m_container;
}

void VideoPreset::setContainer(Format::Container container)
{
    // An unset container differs from every value, so the first call stores and emits even for the
    // one that container() would have chosen.
    if (m_container == container)
        return;
    m_container = container;
    Q_EMIT containerChanged();
}

VideoFormat& VideoPreset::videoFormat()
{
    if (!m_videoFormat) {
        // The format is finished, size limit included, before it is stored. If its creation
        // throws, the member stays empty and the next call tries again.
        std::unique_ptr<VideoFormat> format = createVideoFormat();
        format->setResolutionRestriction(sizeRestriction());
        m_videoFormat = std::move(format);
        Q_EMIT videoFormatChanged();
    }
    return *m_videoFormat;
}

// Takes ownership and destroys the old format, so references from videoFormat() become invalid.
// The signal is sent without a comparison. After a null argument the next videoFormat() call
// creates a new format.
void VideoPreset::setVideoFormat(std::unique_ptr<VideoFormat> format)
{
    m_videoFormat = std::move(format);
    Q_EMIT videoFormatChanged();
}

std::unique_ptr<VideoFormat> VideoPreset::createVideoFormat()
{
    // Concrete classes must override this method. No value is returned after the call, so it must
    // not come back.
    abstractOperation("createVideoFormat()");
}

// Like the setters below, it emits only on a real change, so a slot that writes the same value
// back does not cause a loop.
void VideoPreset::setAllowQuickTimeMetadata(bool allow)
{
    if (m_allowQuickTimeMetadata == allow)
        return;
    m_allowQuickTimeMetadata = allow;
    Q_EMIT allowQuickTimeMetadataChanged();
}

void VideoPreset::setBurnedSubtitleOptions(const BurnedSubtitleOptions& options)
{
    if (m_burnedSubtitleOptions == options)
        return;
    m_burnedSubtitleOptions = options;
    Q_EMIT burnedSubtitleOptionsChanged();
}

void VideoPreset::setBurnSubtitlesIntoVideo(bool burn)
{
    if (m_burnSubtitlesIntoVideo == burn)
        return;
    m_burnSubtitlesIntoVideo = burn;
    Q_EMIT burnSubtitlesIntoVideoChanged();
}

void VideoPreset::setCopySubtitles(bool copy)
{
    if (m_copySubtitles == copy)
        return;
    m_copySubtitles = copy;
    Q_EMIT copySubtitlesChanged();
}

// Burning subtitles in means drawing on decoded frames, which a copied stream never has, so copy
// becomes medium quality. With burning off, the format is not even created.
void VideoPreset::adjustQualityForBurnIn()
{
    if (m_burnSubtitlesIntoVideo && videoFormat().quality() == Format::Quality::copy)
        videoFormat().setQuality(Format::Quality::medium);
}

std::optional<QString> VideoPreset::pathExtension()
{
    const Format::Container current = container();
    if (current == Format::Container::none)
        return std::nullopt;
    return Format::pathExtension(current);
}

// What can be customised depends on which streams are encoded again, since a copied stream cannot
// be altered. Stitching needs both encoded. With copied audio and encoded video the result is bit
// rate, file size and transform, plus the maximum bit rate for a variable-bit-rate format.
Preset::FeatureSet VideoPreset::customizableFeatureSet()
{
    FeatureSet features;
    const bool copiesAudio = audioFormat().quality() == Format::Quality::copy;
    const bool copiesVideo = videoFormat().quality() == Format::Quality::copy;
    if (!copiesAudio) {
        features.insert(Feature::audioVolumeAdjustment);
        if (dynamic_cast<LossyAudioFormat*>(&audioFormat()))
            features.insert(Feature::audioBitrate);
        features.insert(Feature::sizeRestriction);
        features.insert(Feature::speedAdjustment);
    }
    if (!copiesAudio && !copiesVideo)
        features.insert(Feature::stitching);
    if (!copiesVideo) {
        features.insert(Feature::bitrate);
        if (dynamic_cast<VariableBitrateVideoFormat*>(&videoFormat()))
            features.insert(Feature::maxBitrate);
        features.insert(Feature::fileSizeRestriction);
        features.insert(Feature::transform);
    }
    return features;
}

QStringList VideoPreset::tags()
{
    QStringList tags = Preset::tags();
    // The tag shows the limit that applies with no source size and no customizations, such as
    // "1280x720"; without a limit none is added.
    if (const std::optional<Resolution> limit =
            videoFormat().effectiveResolutionRestriction(std::nullopt, GroupCustomizations()))
        tags.append(QStringLiteral("%1x%2").arg(limit->width()).arg(limit->height()));
    return tags;
}

std::unique_ptr<ArgumentBuilder> VideoPreset::createArgumentBuilder(const MediaFiles& files,
                                                                    const GroupCustomizations& customizations,
                                                                    const QUrl& destination)
{
    if (!builderFactory())
        throw ArgumentBuilderError(
            Localized(QStringLiteral("Video conversions are not available in this version."), HV::Bundle::talvoKit()));
    return builderFactory()(*this, files, customizations, destination);
}

PersistedDictionary VideoPreset::dictionaryRepresentation()
{
    // Done before anything is written, so a saved preset cannot combine burnt-in subtitles with
    // copied video.
    adjustQualityForBurnIn();
    PersistedDictionary dictionary = AudioPreset::dictionaryRepresentation();
    PersistedValue::write(dictionary, VideoPresetKeys::allowQuickTimeMetadata, m_allowQuickTimeMetadata);
    PersistedDictionary options;
    PersistedValue::write(options, VideoPresetKeys::fontSize, m_burnedSubtitleOptions.fontSize);
    PersistedValue::write(options, VideoPresetKeys::verticalOffset, m_burnedSubtitleOptions.verticalOffset);
    PersistedValue::write(options, VideoPresetKeys::fontName, m_burnedSubtitleOptions.fontName);
    PersistedValue::write(dictionary, VideoPresetKeys::burnedSubtitleOptions, options);
    PersistedValue::write(dictionary, VideoPresetKeys::burnSubtitlesIntoVideo, m_burnSubtitlesIntoVideo);
    // Calls the getter, not the member, so an unset container is chosen now and saved as a
    // definite value.
    PersistedValue::write(dictionary, VideoPresetKeys::container, container());
    PersistedValue::write(dictionary, VideoPresetKeys::copySubtitles, m_copySubtitles);
    PersistedValue::write(dictionary, VideoPresetKeys::videoFormat, videoFormat().dictionaryRepresentation());
    return dictionary;
}

bool VideoPreset::restore(const PersistedDictionary& dictionary)
{
    // Everything goes back to its default before the base class reads the dictionary, so a failed
    // restore leaves no values from the previous state. The old format object is destroyed here.
    m_container.reset();
    m_videoFormat.reset();
    m_allowQuickTimeMetadata = true;
    m_burnedSubtitleOptions = {};
    m_burnSubtitlesIntoVideo = false;
    m_copySubtitles = true;
    if (!AudioPreset::restore(dictionary))
        return false;
    // The member was cleared above, so this loads into a newly created format that already has the
    // class's adjustments and size limit.
    if (std::optional<QVariantMap> format = PersistedValue::read(dictionary, VideoPresetKeys::videoFormat))
        videoFormat().load(*format);
    m_allowQuickTimeMetadata = PersistedValue::read(dictionary, VideoPresetKeys::allowQuickTimeMetadata).value_or(true);
    m_burnSubtitlesIntoVideo = PersistedValue::read(dictionary, VideoPresetKeys::burnSubtitlesIntoVideo).value_or(false);
    // A missing container is stored as none, which counts as a choice: container() then returns it
    // and pathExtension() gives no extension.
    m_container = PersistedValue::read(dictionary, VideoPresetKeys::container).value_or(Format::Container::none);
    m_copySubtitles = PersistedValue::read(dictionary, VideoPresetKeys::copySubtitles).value_or(true);
    if (std::optional<QVariantMap> options = PersistedValue::read(dictionary, VideoPresetKeys::burnedSubtitleOptions)) {
        m_burnedSubtitleOptions.fontSize = PersistedValue::read(*options, VideoPresetKeys::fontSize);
        m_burnedSubtitleOptions.verticalOffset = PersistedValue::read(*options, VideoPresetKeys::verticalOffset).value_or(0);
        m_burnedSubtitleOptions.fontName = PersistedValue::read(*options, VideoPresetKeys::fontName);
    }
    // Read after the format has loaded, so this preset-level key overrides the format's own colour
    // handling: true gives hdr, false automatic. Without the key the loaded value stays.
    if (std::optional<bool> maintain = PersistedValue::read(dictionary, VideoPresetKeys::maintainColorspace))
        videoFormat().setColorHandling(*maintain ? VideoFormat::ColorHandling::hdr : VideoFormat::ColorHandling::automatic);
    // Must come last, since it needs both the loaded quality and the burn-in flag.
    adjustQualityForBurnIn();
    return true;
}

void VideoPreset::reset()
{
    AudioPreset::reset();
    // The setters are used here, unlike in restore(), so listeners hear of the values that change.
    setAllowQuickTimeMetadata(true);
    setBurnSubtitlesIntoVideo(false);
    const QList<Format::Container> containers = supportedContainers();
    setContainer(containers.isEmpty() ? Format::Container::none : containers.first());
    setCopySubtitles(true);
    setBurnedSubtitleOptions({});
    // The video settings go back to those of a new format of the class, in
    // the same format object (the editors and callers that hold it keep it):
    // quality, bit rate, resize and frame rate among them. The frame rate
    // and the resize are set outright, since a dictionary without them
    // leaves them as they are.
    const std::unique_ptr<VideoFormat> fresh = createVideoFormat();
    VideoFormat& format = videoFormat();
    format.load(fresh->dictionaryRepresentation());
    format.setFramerate(fresh->framerate());
    format.setScaling(fresh->scaling());
}
