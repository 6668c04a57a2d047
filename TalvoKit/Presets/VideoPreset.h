#pragma once

#include "TalvoKit/Formats/VideoFormat.h"
#include "TalvoKit/Presets/AudioPreset.h"

#include <QList>

// The base of every preset whose output is a video file: an audio preset
// that also owns a video format (made on first read by createVideoFormat()),
// an output container chosen from the class's supported containers (the
// first on first read), subtitle handling and the QuickTime-metadata switch.
class VideoPreset : public AudioPreset
{
    Q_OBJECT

public:
    // How a burned-in subtitle is drawn.
    struct BurnedSubtitleOptions final
    {
        // A font family offered for burned-in subtitles.
        struct Font final
        {
            std::optional<QString> fontName;

            QString id() const { return fontName.value_or(QStringLiteral("__default__")); }
            QString label() const;
            bool operator==(const Font& other) const { return fontName == other.fontName; }

            static Font defaultFont() { return Font{}; }
            // The default entry, then the installed font families (listed
            // once per process).
            static const QList<Font>& allValues();
        };

        std::optional<QString> fontName;
        std::optional<int> fontSize;
        int verticalOffset = 0;

        // The entry of allValues with this name, else the default entry.
        Font font() const;
        void setFont(const Font& font) { fontName = font.fontName; }

        bool operator==(const BurnedSubtitleOptions&) const = default;
    };

    // Makes the video-files builder, supplied by the argument-builder
    // library; until it is installed, createArgumentBuilder throws
    // ArgumentBuilderError.
    using VideoFilesBuilderFactory = std::function<std::unique_ptr<ArgumentBuilder>(
        VideoPreset& preset, const MediaFiles& files, const GroupCustomizations& customizations,
        const QUrl& destination)>;
    static VideoFilesBuilderFactory setVideoFilesBuilderFactory(VideoFilesBuilderFactory factory);

    MediaFile::FileType outputFileType() const override { return MediaFile::FileType::video; }

    // The stored container, or, on first read, the first supported one
    // (none for an empty list), which is stored.
    Format::Container container();
    void setContainer(Format::Container container);
    // The format, made on first read with the preset's size limit.
    VideoFormat& videoFormat();
    // Replaces the format (always signalled); keeps its own size limit.
    void setVideoFormat(std::unique_ptr<VideoFormat> format);

    bool allowQuickTimeMetadata() const { return m_allowQuickTimeMetadata; }
    void setAllowQuickTimeMetadata(bool allow);
    const BurnedSubtitleOptions& burnedSubtitleOptions() const { return m_burnedSubtitleOptions; }
    void setBurnedSubtitleOptions(const BurnedSubtitleOptions& options);
    bool burnSubtitlesIntoVideo() const { return m_burnSubtitlesIntoVideo; }
    void setBurnSubtitlesIntoVideo(bool burn);
    bool copySubtitles() const { return m_copySubtitles; }
    void setCopySubtitles(bool copy);

    // The largest frame the preset imposes; none in the base.
    virtual std::optional<Resolution> sizeRestriction() const { return std::nullopt; }
    // The containers offered, the first being the default; empty in the base.
    virtual QList<Format::Container> supportedContainers() const { return {}; }
    virtual bool supportsSubtitleMuxing() { return false; }
    // A burned-in subtitle needs a re-encoded picture: a copied video
    // becomes medium quality.
    void adjustQualityForBurnIn();

    bool canHandleMedia(MediaFile::FileType type) const override { return type == MediaFile::FileType::video; }
    std::optional<QString> pathExtension() override;
    FeatureSet customizableFeatureSet() override;
    // The base tags, then the format's size limit ("1280x720") when it has one.
    QStringList tags() override;
    std::unique_ptr<ArgumentBuilder> createArgumentBuilder(const MediaFiles& files,
                                                           const GroupCustomizations& customizations,
                                                           const QUrl& destination) override;
    PersistedDictionary dictionaryRepresentation() override;
    // The audio reset, the preset's own switches, and the video format's
    // settings as a new format of the class has them.
    void reset() override;

Q_SIGNALS:
    void containerChanged();
    void videoFormatChanged();
    void allowQuickTimeMetadataChanged();
    void burnedSubtitleOptionsChanged();
    void burnSubtitlesIntoVideoChanged();
    void copySubtitlesChanged();

protected:
    VideoPreset(QString identifier, QString name);
    bool restore(const PersistedDictionary& dictionary) override;
    // A new video format for this preset; abstract.
    virtual std::unique_ptr<VideoFormat> createVideoFormat();
    bool hasVideoFormat() const { return m_videoFormat != nullptr; }

private:
    std::optional<Format::Container> m_container;
    std::unique_ptr<VideoFormat> m_videoFormat;
    bool m_allowQuickTimeMetadata = true;
    BurnedSubtitleOptions m_burnedSubtitleOptions;
    bool m_burnSubtitlesIntoVideo = false;
    bool m_copySubtitles = true;
};

namespace VideoPresetKeys {
inline const PersistenceKey<bool> allowQuickTimeMetadata{QStringLiteral("HVAllowQuickTimeMetadata")};
inline const PersistenceKey<QVariantMap> burnedSubtitleOptions{QStringLiteral("ZQBurnedSubtitleOptions")};
inline const PersistenceKey<bool> burnSubtitlesIntoVideo{QStringLiteral("ZQBurnSubtitlesIntoVideo")};
inline const PersistenceKey<Format::Container> container{QStringLiteral("ZQContainer")};
inline const PersistenceKey<bool> copySubtitles{QStringLiteral("ZQCopySubtitles")};
inline const PersistenceKey<QVariantMap> videoFormat{QStringLiteral("ZQVideoFormat")};
inline const PersistenceKey<bool> maintainColorspace{QStringLiteral("ZQMaintainColorspace")};
inline const PersistenceKey<int> fontSize{QStringLiteral("ZQFontSize")};
inline const PersistenceKey<int> verticalOffset{QStringLiteral("ZQVerticalOffset")};
inline const PersistenceKey<QString> fontName{QStringLiteral("ZQFontName")};
} // namespace VideoPresetKeys
