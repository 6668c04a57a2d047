/*
 * Holds a conversion preset whose encoders and extra arguments are typed by the user, and turns
 * them into one FFmpeg argument list. The two nested formats each keep an encoder and an argument
 * text, while the preset keeps a third text for the whole command. They are saved through the
 * dictionary methods and read back on restore. At conversion time the builder checks its
 * preconditions, waits for one setting, then lets the static arguments() assemble the list, where
 * splitArguments() cuts up each text. A preset marked as needing confirmation stops at those
 * checks.
 */
#include "TalvoKit/Presets/FullyCustomVideoPreset.h"

#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Presets/CustomVideoPreset.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Settings/SettingsManager.h"

namespace {

// This key serves the preset and both of its formats, so their three dictionaries have to stay
// separate: merged into one, the last text written would replace the others.
const PersistenceKey<QString> argumentsKey{QStringLiteral("Arguments")};
const PersistenceKey<QString> encoderKey{QStringLiteral("Encoder")};
const PersistenceKey<bool> needsConfirmationKey{QStringLiteral("HVArgumentsNeedConfirmation")};

} // namespace

PersistedDictionary FullyCustomVideoPreset::FullyCustomVideoFormat::dictionaryRepresentation() const
{
    PersistedDictionary dictionary = VideoFormat::dictionaryRepresentation();
    PersistedValue::write(dictionary, argumentsKey, arguments);
    PersistedValue::write(dictionary, encoderKey, encoder);
    return dictionary;
}

void FullyCustomVideoPreset::FullyCustomVideoFormat::load(const PersistedDictionary& dictionary)
{
    VideoFormat::load(dictionary);
    // A dictionary without an encoder gives "libx264" again rather than leaving the value held
    // before the load, so loading an empty dictionary also works as a reset.
    encoder = PersistedValue::read(dictionary, encoderKey).value_or(initialEncoder());
    arguments = PersistedValue::read(dictionary, argumentsKey).value_or(QString());
}

PersistedDictionary FullyCustomVideoPreset::FullyCustomAudioFormat::dictionaryRepresentation() const
{
    PersistedDictionary dictionary = AudioFormat::dictionaryRepresentation();
    PersistedValue::write(dictionary, argumentsKey, arguments);
    PersistedValue::write(dictionary, encoderKey, encoder);
    return dictionary;
}

void FullyCustomVideoPreset::FullyCustomAudioFormat::load(const PersistedDictionary& dictionary)
{
    AudioFormat::load(dictionary);
    // The fallback is this class's own initialEncoder(), "aac", not the one of the video format.
    encoder = PersistedValue::read(dictionary, encoderKey).value_or(initialEncoder());
    arguments = PersistedValue::read(dictionary, argumentsKey).value_or(QString());
}

QString FullyCustomVideoPreset::staticDefaultName()
{
    return Localized(QStringLiteral("Advanced Custom Preset"), HV::Bundle::talvoKit());
}

TALVO_PRESET_CLASS_DEFINITION(FullyCustomVideoPreset)

FullyCustomVideoPreset::FullyCustomVideoFormat& FullyCustomVideoPreset::fullyCustomVideoFormat()
{
    // The cast fails when the current format is of another class. That format is then replaced, so
    // its settings are lost and a reference taken to it earlier dangles.
    if (auto* format = dynamic_cast<FullyCustomVideoFormat*>(&videoFormat()))
        return *format;
    setVideoFormat(createVideoFormat());
    // The unchecked cast holds because createVideoFormat() of this final class makes nothing but a
    // FullyCustomVideoFormat.
    return static_cast<FullyCustomVideoFormat&>(videoFormat());
}

FullyCustomVideoPreset::FullyCustomAudioFormat& FullyCustomVideoPreset::fullyCustomAudioFormat()
{
    // Same rule as for the video format: a getter by name, but it can replace the stored format,
    // so call it only where a custom audio format is wanted.
    if (auto* format = dynamic_cast<FullyCustomAudioFormat*>(&audioFormat()))
        return *format;
    setAudioFormat(createAudioFormat());
    return static_cast<FullyCustomAudioFormat&>(audioFormat());
}

void FullyCustomVideoPreset::setNeedsArgumentConfirmation(bool needed)
{
    if (m_needsArgumentConfirmation == needed)
        return;
    // The new value is stored before the signal, so a slot that reads needsArgumentConfirmation()
    // sees the current state.
    m_needsArgumentConfirmation = needed;
    Q_EMIT needsArgumentConfirmationChanged();
}

QList<Format::Container> FullyCustomVideoPreset::supportedContainers() const
{
    using enum Format::Container;
    return {avi, flv, mkv, mov, mp4, mp4Mobile, mpeg, mpegTS, mxf, webM, wmv};
}

bool FullyCustomVideoPreset::supportsSubtitleMuxing()
{
    // The answer follows the container chosen at the moment, so it can change whenever the
    // container does.
    return containerSupportsSubtitleMuxing(container());
}

std::unique_ptr<ArgumentBuilder> FullyCustomVideoPreset::createArgumentBuilder(const MediaFiles& files,
                                                                               const GroupCustomizations& customizations,
                                                                               const QUrl& destination)
{
    // The builder gets a reference to this preset but does not own it; it notices through its
    // QPointer when the preset is deleted before the conversion starts.
    return std::make_unique<FullyCustomPresetArgumentBuilder>(*this, files, customizations, destination);
}

PersistedDictionary FullyCustomVideoPreset::dictionaryRepresentation()
{
    PersistedDictionary dictionary = VideoPreset::dictionaryRepresentation();
    PersistedValue::write(dictionary, argumentsKey, m_additionalArguments);
    // False is passed as an empty optional instead of a stored false; restore() reads the absent
    // key as false, so both states survive a round trip.
    PersistedValue::write(dictionary, needsConfirmationKey,
                          m_needsArgumentConfirmation ? std::optional<bool>(true) : std::nullopt);
    return dictionary;
}

bool FullyCustomVideoPreset::restore(const PersistedDictionary& dictionary)
{
    // The preset's own fields are set directly, before the base class restores its part. No
    // needsArgumentConfirmationChanged() is emitted here, and the fields keep their new values
    // even if the base class returns false.
    m_additionalArguments = PersistedValue::read(dictionary, argumentsKey).value_or(QString());
    m_needsArgumentConfirmation = PersistedValue::read(dictionary, needsConfirmationKey).value_or(false);
    return VideoPreset::restore(dictionary);
}

void FullyCustomVideoPreset::reset()
{
    VideoPreset::reset();
    m_additionalArguments.clear();
}

// Walks the text once, collecting characters in current until unquoted whitespace ends the
// argument. For example, -vf "scale=1280:-2, fps=30" -preset slow gives four arguments: -vf, then
// scale=1280:-2, fps=30 as one, then -preset and slow. Quotes may also start inside a word: a"b
// c"d becomes the single argument ab cd.
QStringList FullyCustomVideoPreset::splitArguments(const QString& text)
{
    QStringList result;
    QString current;
    bool escaped = false;
    bool inSingleQuotes = false;
    bool inDoubleQuotes = false;
    for (const QChar character : text) {
        if (escaped) {
            current.append(character);
            escaped = false;
        } else if (character == QLatin1Char('\\')) {
            // The backslash is tested before the quote states, so it escapes inside single quotes
            // too, unlike in a POSIX shell.
            escaped = true;
        } else if (character == QLatin1Char('\'') && !inDoubleQuotes) {
            // A quote of one kind is an ordinary character inside the other kind: "it's" yields
            // it's.
            inSingleQuotes = !inSingleQuotes;
        } else if (character == QLatin1Char('"') && !inSingleQuotes) {
            inDoubleQuotes = !inDoubleQuotes;
        } else if (character.isSpace() && !inSingleQuotes && !inDoubleQuotes) {
            // In a run of spaces the second one finds current empty, so repeated or leading
            // whitespace adds no empty arguments.
            if (!current.isEmpty())
                result.append(current);
            current.clear();
        } else {
            current.append(character);
        }
    }
    // The last argument usually has no whitespace after it, so it is added here.
    if (!current.isEmpty())
        result.append(current);
    return result;
}

FullyCustomVideoPreset::FullyCustomPresetArgumentBuilder::FullyCustomPresetArgumentBuilder(
    FullyCustomVideoPreset& preset, MediaFiles files, GroupCustomizations customizations, QUrl destination)
    : m_preset(&preset), m_files(std::move(files)), m_customizations(std::move(customizations)),
      m_destination(std::move(destination))
{
}

QCoro::Task<QStringList> FullyCustomVideoPreset::FullyCustomPresetArgumentBuilder::buildArguments()
{
    // The preset may have been deleted between creating the builder and running it; the QPointer
    // is null then.
    if (!m_preset)
        throw ArgumentBuilderError(Localized(QStringLiteral("The preset of this conversion no longer exists."), HV::Bundle::talvoKit()));
    if (m_files.isEmpty() || !m_files.first())
        throw ArgumentBuilderError(Localized(QStringLiteral("There is no file to convert."), HV::Bundle::talvoKit()));
    // Checked before the settings are read and before any list exists, so unconfirmed typed text
    // does not get into a command through this method.
    if (m_preset->needsArgumentConfirmation())
        throw ArgumentBuilderError(Localized(
            QStringLiteral("The command line of the preset “%@” came from another copy of the settings. Confirm it "
                           "in the preset editor before the first conversion."),
            {m_preset->name()}, HV::Bundle::talvoKit()));
    // Both are copied into the coroutine before it suspends: the shared pointer keeps the input
    // alive, while the QPointer only observes the preset. The builder must still outlive the wait,
    // because m_destination is read from it afterwards.
    const std::shared_ptr<MediaFile> input = m_files.first();
    QPointer<FullyCustomVideoPreset> preset = m_preset;
    const bool lowPowerMode =
        co_await SettingsManager::talvoKit().read(SettingsManager::TypedKey<bool>(QStringLiteral("HVLowPowerMode")));
    // While the coroutine was suspended, other code could run and delete the preset, so the
    // earlier check no longer counts.
    if (!preset)
        throw ArgumentBuilderError(Localized(QStringLiteral("The preset of this conversion no longer exists."), HV::Bundle::talvoKit()));
    co_return arguments(*preset, *input, m_destination, lowPowerMode);
}

QStringList FullyCustomVideoPreset::FullyCustomPresetArgumentBuilder::arguments(FullyCustomVideoPreset& preset,
                                                                                const MediaFile& input,
                                                                                const QUrl& destination,
                                                                                bool lowPowerMode)
{
    // The order of the list matters, since FFmpeg applies options to the next file named after
    // them. With -y it overwrites an existing destination instead of asking.
    QStringList arguments{QStringLiteral("-y")};
    if (lowPowerMode)
        arguments << QStringLiteral("-threads") << QStringLiteral("1");
    arguments << QStringLiteral("-i") << input.url().toLocalFile();
    const auto* audioInput = dynamic_cast<const AudioFile*>(&input);
    // Placed after -i, the range applies to the output. Times are rounded to tenths of a second: a
    // start of 12.34 and a duration of 5 give -ss 12.3 -t 5.0.
    if (audioInput && audioInput->timeRange()) {
        arguments << QStringLiteral("-ss") << QString::asprintf("%0.1f", audioInput->timeRange()->start());
        arguments << QStringLiteral("-t") << QString::asprintf("%0.1f", audioInput->timeRange()->duration());
    }
    FullyCustomVideoFormat& video = preset.fullyCustomVideoFormat();
    arguments << QStringLiteral("-c:v") << video.encoder;
    arguments << splitArguments(video.arguments);
    // An input that is no AudioFile, or has no audio tracks, gets -an, and the typed audio encoder
    // and arguments are left out.
    if (!audioInput || audioInput->audioTracks().isEmpty()) {
        arguments << QStringLiteral("-an");
    } else {
        FullyCustomAudioFormat& audio = preset.fullyCustomAudioFormat();
        arguments << QStringLiteral("-c:a") << audio.encoder;
        arguments << splitArguments(audio.arguments);
    }
    // The arguments for the whole command follow those of the formats but must precede the
    // destination, or FFmpeg would not apply them to it.
    arguments << splitArguments(preset.additionalArguments());
    arguments << destination.toLocalFile();
    return arguments;
}
