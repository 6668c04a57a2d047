/*
 * Covers two conversions that produce text: re-encoding text files through a helper action, and
 * recognising text in pictures through an OCR builder. Each preset passes itself, its files and
 * the destination to a new builder, and saves and restores its own settings around those of the
 * base. The encoding lookup at the top is shared with the speech presets.
 */
#include "TalvoKit/Presets/TextPresets.h"

#include "TalvoKit/Arguments/Helper/OCRProcessorArgumentBuilder.h"
#include "TalvoKit/Arguments/Helper/TalvoToolsConversion.h"
#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Media/TextFile.h"
#include "TalvoKit/Recognition/EncodingManager.h"

#include "HVCore/Localization/Localized.h"

#include <QFileInfo>

namespace {

// Lists the action, target encoding, overwrite flag and destination, then a path and source
// encoding for each file: three files give ten arguments. Settings are read from the preset when
// the list is built, not when the builder is created.
class TextEncodingArgumentBuilder final : public ArgumentBuilderBase<TextFile, TextEncodingPreset>
{
public:
    using ArgumentBuilderBase::ArgumentBuilderBase;

    QCoro::Task<QStringList> buildArguments() override
    {
        if (files().isEmpty())
            throw ImageProcessorArgumentBuilderBase<TextFile, TextEncodingPreset>::noInputError();
        // One input is written over; several would all be lost in one.
        if (preset().overwriteInput() && files().size() > 1)
            throw ArgumentBuilderError(Localized(QStringLiteral("The preset “%@” writes over its input file and "
                                                                "cannot join several files into one."),
                                                 {preset().name()}, HV::Bundle::talvoKit()));
        // The destination is passed even when the overwrite flag is "1", so the positions after it
        // stay the same.
        QStringList arguments{TalvoToolsConversion::rawValue(TalvoToolsConversion::Action::textEncodingConversion),
                              QString::number(preset().encoding().rawValue),
                              preset().overwriteInput() ? QStringLiteral("1") : QStringLiteral("0"),
                              destinationURL().toLocalFile()};
        for (const std::shared_ptr<TextFile>& file : files()) {
            arguments.append(sourcePath(*file));
            // The encoding the file is in now, as opposed to the target encoding above.
            arguments.append(TextBasePreset::encodingArgument(*file));
        }
        co_return arguments;
    }

    ArgumentsInitiable conversionType() const override { return ArgumentsInitiable::talvoToolsConversion(); }
};

} // namespace

// Turns the encoding name held by the file into the number the helper takes. Throwing on an
// unknown name stops the conversion before any text is read with a wrong encoding.
QString TextBasePreset::encodingArgument(const TextFile& file)
{
    const std::optional<StringEncoding> encoding = EncodingManager::encodingNamed(file.encoding());
    if (!encoding)
        throw ArgumentBuilderError(Localized(QStringLiteral("The text encoding “%@” of the file “%@” is not supported."),
                                             {file.encoding(), QFileInfo(file.url().toLocalFile()).fileName()},
                                             HV::Bundle::talvoKit()));
    return QString::number(encoding->rawValue);
}

// MARK: - TextEncodingPreset

TextEncodingPreset::TextEncodingPreset(QString identifier, QString name)
    : TextBasePreset(std::move(identifier), std::move(name))
{
}

QString TextEncodingPreset::staticDefaultName()
{
    return QStringLiteral("Text Encoding");
}

TALVO_PRESET_CLASS_DEFINITION(TextEncodingPreset)

void TextEncodingPreset::setEncoding(StringEncoding encoding)
{
    if (m_encoding == encoding)
        return;
    m_encoding = encoding;
    Q_EMIT encodingChanged();
}

void TextEncodingPreset::setOverwriteInput(bool overwriteInput)
{
    if (m_overwriteInput == overwriteInput)
        return;
    m_overwriteInput = overwriteInput;
    Q_EMIT overwriteInputChanged();
}

std::unique_ptr<ArgumentBuilder> TextEncodingPreset::createArgumentBuilder(const MediaFiles& files,
                                                                           const GroupCustomizations& customizations,
                                                                           const QUrl& destination)
{
    return std::make_unique<TextEncodingArgumentBuilder>(*this, castFiles<TextFile>(files), customizations, destination);
}

PersistedDictionary TextEncodingPreset::dictionaryRepresentation()
{
    PersistedDictionary dictionary = TextBasePreset::dictionaryRepresentation();
    // Stored as its bare number, which restore() wraps in a StringEncoding again.
    PersistedValue::write(dictionary, TextPresetKeys::encoding, m_encoding.rawValue);
    PersistedValue::write(dictionary, TextPresetKeys::overwriteInput, m_overwriteInput);
    return dictionary;
}

// The base reset runs first; the setters then signal just what differs from UTF-8 and no
// overwriting.
void TextEncodingPreset::reset()
{
    TextBasePreset::reset();
    setEncoding(StringEncoding::utf8());
    setOverwriteInput(false);
}

// Missing entries fall back to the same values that reset() sets. The fields are assigned
// directly, so no change signals are emitted here.
bool TextEncodingPreset::restore(const PersistedDictionary& dictionary)
{
    m_encoding = StringEncoding{PersistedValue::read(dictionary, TextPresetKeys::encoding).value_or(StringEncoding::utf8().rawValue)};
    // Off unless stored, so an input file is written over only on an explicit setting.
    m_overwriteInput = PersistedValue::read(dictionary, TextPresetKeys::overwriteInput).value_or(false);
    return TextBasePreset::restore(dictionary);
}

// MARK: - TextPreset

TextPreset::TextPreset(QString identifier, QString name) : TextBasePreset(std::move(identifier), std::move(name)) {}

QString TextPreset::staticDefaultName()
{
    return Localized(QStringLiteral("Text"), HV::Bundle::talvoKit());
}

TALVO_PRESET_CLASS_DEFINITION(TextPreset)

void TextPreset::setSuggestedLanguages(QStringList languages)
{
    // List equality includes order, so the same languages in another order count as a change.
    if (m_suggestedLanguages == languages)
        return;
    m_suggestedLanguages = std::move(languages);
    Q_EMIT suggestedLanguagesChanged();
}

std::unique_ptr<ArgumentBuilder> TextPreset::createArgumentBuilder(const MediaFiles& files,
                                                                   const GroupCustomizations& customizations,
                                                                   const QUrl& destination)
{
    // The inputs are pictures here, not text files as in TextEncodingPreset.
    return std::make_unique<OCRProcessorArgumentBuilder<TextPreset>>(*this, castFiles<PictureFile>(files), customizations,
                                                                     destination);
}

PersistedDictionary TextPreset::dictionaryRepresentation()
{
    PersistedDictionary dictionary = TextBasePreset::dictionaryRepresentation();
    PersistedValue::write(dictionary, TextPresetKeys::suggestedLanguages, m_suggestedLanguages);
    return dictionary;
}

bool TextPreset::restore(const PersistedDictionary& dictionary)
{
    // A missing entry gives an empty list, replacing whatever languages the preset held.
    m_suggestedLanguages = PersistedValue::read(dictionary, TextPresetKeys::suggestedLanguages).value_or(QStringList());
    return TextBasePreset::restore(dictionary);
}
