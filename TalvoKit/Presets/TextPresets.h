#pragma once

#include "TalvoKit/Presets/Preset.h"
#include "TalvoKit/Recognition/StringEncoding.h"

#include <QStringList>

class TextFile;

// The base of the presets whose output is text (and of the speech presets):
// text inputs, stitching, no fixed extension. Stores nothing of its own.
class TextBasePreset : public Preset
{
    Q_OBJECT

public:
    MediaFile::FileType outputFileType() const override { return MediaFile::FileType::text; }
    bool canHandleMedia(MediaFile::FileType type) const override { return type == MediaFile::FileType::text; }
    FeatureSet customizableFeatureSet() override { return {Feature::stitching}; }
    std::optional<QString> pathExtension() override { return std::nullopt; }
    bool supportsStitching() const override { return true; }

    // The helper's argument for a text file's detected encoding: the code of
    // its IANA name in the catalogue. Throws ArgumentBuilderError for a name
    // the catalogue lacks.
    static QString encodingArgument(const TextFile& file);

protected:
    using Preset::Preset;
};

// Writes text files again in one encoding: the helper's
// "textEncodingConversion" with the target encoding's code, the overwrite
// flag, the destination and each input's path and detected encoding's code.
// Stitched inputs become one text. With overwriteInput the result replaces
// the one input: the conversion's output is the input itself, and a
// conversion of more than one input is refused.
class TextEncodingPreset final : public TextBasePreset
{
    Q_OBJECT
    TALVO_PRESET_CLASS("TextEncodingPreset", "com.halvard.text.encoding")

public:
    TextEncodingPreset(QString identifier, QString name);

    StringEncoding encoding() const { return m_encoding; }
    void setEncoding(StringEncoding encoding);
    bool overwriteInput() const { return m_overwriteInput; }
    void setOverwriteInput(bool overwriteInput);

    bool overwritesInput() const override { return m_overwriteInput; }
    std::unique_ptr<ArgumentBuilder> createArgumentBuilder(const MediaFiles& files,
                                                           const GroupCustomizations& customizations,
                                                           const QUrl& destination) override;
    PersistedDictionary dictionaryRepresentation() override;
    // Metadata copy on, UTF-8, no overwrite.
    void reset() override;

Q_SIGNALS:
    void encodingChanged();
    void overwriteInputChanged();

protected:
    bool restore(const PersistedDictionary& dictionary) override;

private:
    StringEncoding m_encoding = StringEncoding::utf8();
    bool m_overwriteInput = false;
};

// Recognises the text of still pictures into one plain-text file: the
// helper's "imageOCR" with the preferred recognition languages ("en-US";
// none: automatic).
class TextPreset final : public TextBasePreset
{
    Q_OBJECT
    TALVO_PRESET_CLASS("TextPreset", "com.halvard.text")

public:
    TextPreset(QString identifier, QString name);

    bool canHandleMedia(MediaFile::FileType type) const override { return type == MediaFile::FileType::picture; }
    FeatureSet customizableFeatureSet() override { return {}; }
    std::optional<QString> pathExtension() override { return QStringLiteral("txt"); }

    const QStringList& suggestedLanguages() const { return m_suggestedLanguages; }
    void setSuggestedLanguages(QStringList languages);

    std::unique_ptr<ArgumentBuilder> createArgumentBuilder(const MediaFiles& files,
                                                           const GroupCustomizations& customizations,
                                                           const QUrl& destination) override;
    PersistedDictionary dictionaryRepresentation() override;

Q_SIGNALS:
    void suggestedLanguagesChanged();

protected:
    bool restore(const PersistedDictionary& dictionary) override;

private:
    QStringList m_suggestedLanguages;
};

namespace TextPresetKeys {
inline const PersistenceKey<quint64> encoding{QStringLiteral("Encoding")};
inline const PersistenceKey<bool> overwriteInput{QStringLiteral("OverwriteInput")};
inline const PersistenceKey<QStringList> suggestedLanguages{QStringLiteral("SuggestedLanguages")};
} // namespace TextPresetKeys
