/*
 * Checks text and speech presets through the argument lists they build for the conversion tool and
 * through the settings they write to a stored dictionary and read back. The tests obtain a preset
 * from PresetClass::of<T>().make(), narrow it with presetOf() and change its settings. Command
 * lines then go through arguments(), which relies on build() to run the argument builder to its
 * end, while the error cases call build() directly to read the message. Loading starts from a
 * dictionary the preset itself produced, with single keys swapped for bad values. The voice tests
 * also need speech voices on the machine, a German one among them.
 */
#include "TalvoKit/Media/PictureFile.h"
#include "TalvoKit/Media/TextFile.h"
#include "TalvoKit/Platform/SpeechVoice.h"
#include "TalvoKit/Presets/SpeechPresets.h"
#include "TalvoKit/Presets/TextPresets.h"
#include "TalvoKit/tests/PresetTestSupport.h"

#include "HVCore/Logging/Debugging.h"
#include "HVCore/tests/AwaitTask.h"
#include "HVCore/tests/ScopedHook.h"

namespace {

// Shared by build() and the expected lists, so a comparison also pins the place of the output
// path: fourth for encoding conversion and text to speech, last for recognition, third for
// transcription.
const QString destination = QStringLiteral("/out/result.txt");

// The builder's list, or the text of its error.
std::variant<QStringList, QString> build(Preset& preset, const Preset::MediaFiles& files)
{
    // Held in a local until the function returns, so the builder outlives the task awaited below.
    std::unique_ptr<ArgumentBuilder> builder =
        preset.createArgumentBuilder(files, {}, QUrl::fromLocalFile(destination));
    // A non-fatal check, because the ASSERT macros return without a value and cannot be used in a
    // function that returns one. It runs before the outcome is known, so the failing cases are
    // checked too.
    EXPECT_EQ(builder->conversionType().typeName(), QStringLiteral("TalvoToolsConversion"));
    const TaskOutcome<QStringList> outcome = awaitTask(builder->buildArguments());
    // An ArgumentBuilderError becomes the text alternative. An outcome with neither that error nor
    // a value ends up as an empty list, which then fails the comparison with the expected
    // arguments.
    if (const auto error = outcome.errorAs<ArgumentBuilderError>())
        return error->errorDescription();
    return outcome.value.value_or(QStringList());
}

// For inputs that must convert. An error is recorded with its message and an empty list is
// returned, so the log shows the reason next to the failed comparison.
QStringList arguments(Preset& preset, const Preset::MediaFiles& files)
{
    const auto result = build(preset, files);
    if (const auto* error = std::get_if<QString>(&result))
        ADD_FAILURE() << error->toStdString();
    return std::get_if<QStringList>(&result) ? std::get<QStringList>(result) : QStringList();
}

// Takes the encoding as a charset name, not as a numeric code. The lookup is thus left to the code
// under test, and a test can pass a name that does not exist.
std::shared_ptr<MediaFile> text(const QString& path, const QString& encoding)
{
    return std::make_shared<TextFile>(QUrl::fromLocalFile(path), encoding);
}

std::shared_ptr<MediaFile> picture(const QString& path)
{
    return std::make_shared<PictureFile>(QUrl::fromLocalFile(path), false);
}

// The cast to a reference throws std::bad_cast if the preset has another class, so no null pointer
// needs checking. The result borrows from the unique_ptr, which must stay alive; taking it by
// non-const reference keeps a temporary from being passed.
template<typename T>
T& presetOf(std::unique_ptr<Preset>& preset)
{
    return dynamic_cast<T&>(*preset);
}

} // namespace

// The list holds the command, the target code, 0 or 1 for overwriting, the destination, and then a
// path and a code per input. One input gives 4 + 2 = 6 arguments, three give 10.
TEST(TextEncodingPresets, CommandLinesOfOneAndOfSeveralFiles)
{
    auto made = PresetClass::of<TextEncodingPreset>().make();
    auto& preset = presetOf<TextEncodingPreset>(made);
    EXPECT_EQ(preset.encoding(), StringEncoding::utf8());
    EXPECT_FALSE(preset.overwriteInput());
    EXPECT_TRUE(preset.canHandleMedia(MediaFile::FileType::text));
    EXPECT_FALSE(preset.canHandleMedia(MediaFile::FileType::picture));
    // No extension is fixed here, whereas TextPreset names txt and TextToSpeechPreset aiff.
    EXPECT_EQ(preset.pathExtension(), std::nullopt);
    EXPECT_TRUE(preset.supportsStitching());

    // Three files: 4 + 6 arguments, each path followed by its own code.
    preset.setEncoding(StringEncoding::utf16());
    // The first 10 is the target set on the preset; the codes after the paths come from the files:
    // 10 for UTF-16, 12 for windows-1252, 4 for UTF-8. Mixed sources in one call show that the
    // codes are not shared between inputs.
    EXPECT_EQ(arguments(preset, {text(QStringLiteral("/in/a.txt"), QStringLiteral("UTF-16")),
                                 text(QStringLiteral("/in/b.txt"), QStringLiteral("windows-1252")),
                                 text(QStringLiteral("/in/c.txt"), QStringLiteral("UTF-8"))}),
              (QStringList{QStringLiteral("textEncodingConversion"), QStringLiteral("10"), QStringLiteral("0"),
                           destination, QStringLiteral("/in/a.txt"), QStringLiteral("10"), QStringLiteral("/in/b.txt"),
                           QStringLiteral("12"), QStringLiteral("/in/c.txt"), QStringLiteral("4")}));

    // Written over its one input: the destination stays the fourth argument.
    preset.setOverwriteInput(true);
    EXPECT_TRUE(preset.overwritesInput());
    EXPECT_EQ(arguments(preset, {text(QStringLiteral("/in/a.txt"), QStringLiteral("ISO-8859-1"))}),
              (QStringList{QStringLiteral("textEncodingConversion"), QStringLiteral("10"), QStringLiteral("1"),
                           destination, QStringLiteral("/in/a.txt"), QStringLiteral("5")}));

    // Several inputs over one, a name the catalogue lacks, no text input.
    struct Case
    {
        Preset::MediaFiles files;
        bool overwrite;
        QString error;
    };
    // The first case fails because of the overwrite flag alone, since joining several files passed
    // above. The second expects the file name without its folder: /in/a.txt is reported as a.txt.
    const QList<Case> errors{
        {{text(QStringLiteral("/in/a.txt"), QStringLiteral("UTF-8")), text(QStringLiteral("/in/b.txt"), QStringLiteral("UTF-8"))},
         true,
         QStringLiteral("The preset “Text Encoding” writes over its input file and cannot join several files into one.")},
        {{text(QStringLiteral("/in/a.txt"), QStringLiteral("x-no-such-charset"))}, false,
         QStringLiteral("The text encoding “x-no-such-charset” of the file “a.txt” is not supported.")},
        {{picture(QStringLiteral("/in/p.png"))}, false,
         QStringLiteral("The conversion has no input file that this preset can convert.")},
    };
    for (const Case& testCase : errors) {
        SCOPED_TRACE(testCase.error.toStdString());
        // Set on every round because the cases share one preset; otherwise the true from the first
        // case would carry over into the next two.
        preset.setOverwriteInput(testCase.overwrite);
        const auto result = build(preset, testCase.files);
        // Must stop the test here, as std::get<QString> would throw if the builder had returned a
        // list.
        ASSERT_TRUE(std::holds_alternative<QString>(result));
        EXPECT_EQ(std::get<QString>(result), testCase.error);
    }
}

TEST(TextEncodingPresets, StoredValues)
{
    auto made = PresetClass::of<TextEncodingPreset>().make();
    auto& preset = presetOf<TextEncodingPreset>(made);
    preset.setEncoding(StringEncoding::windowsCP1252());
    preset.setOverwriteInput(true);
    const PersistedDictionary dictionary = preset.dictionaryRepresentation();
    EXPECT_EQ(dictionary.value(QStringLiteral("Encoding")).toULongLong(), 12u);
    EXPECT_EQ(dictionary.value(QStringLiteral("OverwriteInput")), true);

    struct Case
    {
        // An invalid QVariant in either of these two fields means that the key is left out of the
        // dictionary.
        QVariant encoding;
        QVariant overwrite;
        StringEncoding expectedEncoding;
        bool expectedOverwrite;
    };
    // A numeric code is kept even without a named constant, as 777 shows, and 0x90000100
    // (2415919360) is beyond a signed 32-bit integer, so it must not be narrowed. A negative
    // number, a charset name or a missing key gives UTF-8. The flag has to be a real bool: neither
    // "yes" nor the integer 1 counts as true.
    const QList<Case> cases{
        {QVariant(qint64(12)), QVariant(true), StringEncoding::windowsCP1252(), true},
        {QVariant(quint64(0x90000100)), QVariant(false), StringEncoding::utf16BigEndian(), false},
        {QVariant(qint64(777)), QVariant(), StringEncoding{777}, false},
        {QVariant(QStringLiteral("UTF-16")), QVariant(QStringLiteral("yes")), StringEncoding::utf8(), false},
        {QVariant(qint64(-3)), QVariant(1), StringEncoding::utf8(), false},
        {QVariant(), QVariant(), StringEncoding::utf8(), false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.encoding.toString().toStdString());
        // Starts from a full dictionary so that the other keys stay valid. Both tested keys are
        // removed first, or the cases without a value would load the windowsCP1252 and true stored
        // by the preset above.
        PersistedDictionary stored = dictionary;
        stored.remove(QStringLiteral("Encoding"));
        stored.remove(QStringLiteral("OverwriteInput"));
        if (testCase.encoding.isValid())
            stored.insert(QStringLiteral("Encoding"), testCase.encoding);
        if (testCase.overwrite.isValid())
            stored.insert(QStringLiteral("OverwriteInput"), testCase.overwrite);
        auto loaded = PresetClass::of<TextEncodingPreset>().make(stored);
        // Bad values must not make loading fail; the preset is still created, with defaults in
        // their place.
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(presetOf<TextEncodingPreset>(loaded).encoding(), testCase.expectedEncoding);
        EXPECT_EQ(presetOf<TextEncodingPreset>(loaded).overwriteInput(), testCase.expectedOverwrite);
    }
    // Reset turns metadata copying back on for this preset, unlike the text to speech preset,
    // which keeps the changed value.
    preset.setCopyMetadata(false);
    preset.reset();
    EXPECT_TRUE(preset.copyMetadata());
    EXPECT_EQ(preset.encoding(), StringEncoding::utf8());
    EXPECT_FALSE(preset.overwriteInput());
}

// The list is the command, an optional --debug, the languages, the input paths and the
// destination. The part up to the languages varies by case; the paths stay the same.
TEST(TextPresets, RecognitionCommandLines)
{
    auto made = PresetClass::of<TextPreset>().make();
    auto& preset = presetOf<TextPreset>(made);
    EXPECT_EQ(preset.name(), QStringLiteral("Text"));
    EXPECT_TRUE(preset.canHandleMedia(MediaFile::FileType::picture));
    EXPECT_FALSE(preset.canHandleMedia(MediaFile::FileType::text));
    EXPECT_EQ(preset.outputFileType(), MediaFile::FileType::text);
    EXPECT_EQ(preset.pathExtension(), QStringLiteral("txt"));
    EXPECT_TRUE(preset.supportsStitching());
    EXPECT_TRUE(preset.customizableFeatureSet().isEmpty());
    const Preset::MediaFiles pictures{picture(QStringLiteral("/in/a.png")), picture(QStringLiteral("/in/b.png")),
                                      picture(QStringLiteral("/in/c.heic"))};
    const QStringList paths{QStringLiteral("/in/a.png"), QStringLiteral("/in/b.png"), QStringLiteral("/in/c.heic"),
                            destination};
    struct Case
    {
        QStringList languages;
        bool debug;
        QStringList head;
    };
    // Languages are joined with a comma, and "-" stands in when there are none. Two empty strings
    // must also give "-", where a plain join would give a lone comma.
    const QList<Case> cases{
        {{}, false, {QStringLiteral("imageOCR"), QStringLiteral("-")}},
        {{}, true, {QStringLiteral("imageOCR"), QStringLiteral("--debug"), QStringLiteral("-")}},
        {{QStringLiteral("en-US"), QStringLiteral("de-DE")}, false, {QStringLiteral("imageOCR"), QStringLiteral("en-US,de-DE")}},
        {{QStringLiteral("fr-FR")}, true, {QStringLiteral("imageOCR"), QStringLiteral("--debug"), QStringLiteral("fr-FR")}},
        {{QString(), QString()}, false, {QStringLiteral("imageOCR"), QStringLiteral("-")}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.head.join(QLatin1Char(' ')).toStdString());
        // Debug mode comes from a global override, not from the preset. The hook has to be a named
        // object: a temporary would be destroyed at the end of this statement, before the
        // arguments are built.
        const ScopedHook<std::optional<bool>> debug(&Debugging::setDebugModeOverride, testCase.debug);
        preset.setSuggestedLanguages(testCase.languages);
        EXPECT_EQ(arguments(preset, pictures), testCase.head + paths);
    }

    // Set again because the last case left two empty strings behind.
    preset.setSuggestedLanguages({QStringLiteral("en-US"), QStringLiteral("de-DE")});
    PersistedDictionary dictionary = preset.dictionaryRepresentation();
    EXPECT_EQ(dictionary.value(QStringLiteral("SuggestedLanguages")).toStringList(),
              (QStringList{QStringLiteral("en-US"), QStringLiteral("de-DE")}));
    auto loaded = PresetClass::of<TextPreset>().make(dictionary);
    ASSERT_NE(loaded, nullptr);
    // Reset leaves the suggested languages alone, so the loaded preset must still match the two
    // set above.
    loaded->reset();
    EXPECT_EQ(presetOf<TextPreset>(loaded).suggestedLanguages(), preset.suggestedLanguages());
    // QVariant could convert a single string, or a list of numbers, to a string list. Expecting an
    // empty list shows that the loader goes by the stored type and does not accept such
    // conversions.
    for (const QVariant& wrong : {QVariant(QStringLiteral("en-US")), QVariant(QVariantList{1, 2})}) {
        dictionary.insert(QStringLiteral("SuggestedLanguages"), wrong);
        auto reloaded = PresetClass::of<TextPreset>().make(dictionary);
        ASSERT_NE(reloaded, nullptr);
        EXPECT_TRUE(presetOf<TextPreset>(reloaded).suggestedLanguages().isEmpty());
    }
}

TEST(SpeechPresets, VoicesComeFromTheSpeechSynthesis)
{
    // This part depends on the speech synthesis installed on the machine: without a voice the test
    // stops here.
    const QList<SpeechVoice>& voices = SpeechVoice::installedVoices();
    ASSERT_FALSE(voices.isEmpty());
    const SpeechVoice standard = SpeechVoice::defaultVoice();
    ASSERT_FALSE(standard.identifier().isEmpty());
    // The interface language of the tests is English.
    EXPECT_TRUE(std::any_of(standard.languages().cbegin(), standard.languages().cend(),
                            [](const SpeechVoice::Language& language) { return language.tag == QLatin1String("en"); }));
    // Made-up voices keep the matching rules independent of what is installed. Both English voices
    // list "en", with 3 and 2; the lower number wins although its voice comes second.
    const QList<SpeechVoice> candidates{
        SpeechVoice(QStringLiteral("x/en-us"), QStringLiteral("US"), {{QStringLiteral("en-us"), 2}, {QStringLiteral("en"), 3}}),
        SpeechVoice(QStringLiteral("x/en"), QStringLiteral("GB"), {{QStringLiteral("en-gb"), 2}, {QStringLiteral("en"), 2}}),
        SpeechVoice(QStringLiteral("x/de"), QStringLiteral("German"), {{QStringLiteral("de"), 5}}),
        SpeechVoice(QStringLiteral("x/pt-br"), QStringLiteral("Brazil"), {{QStringLiteral("pt-br"), 5}}),
    };
    struct Case
    {
        QString tag;
        std::optional<QString> voice;
    };
    // Matching ignores case and treats an underscore like a hyphen, so en_US finds en-us. A bare
    // "pt" falls back to the regional pt-br, while "fi" and an empty tag find nothing and get no
    // substitute voice.
    for (const Case& testCase : {Case{QStringLiteral("en"), QStringLiteral("x/en")},
                                 Case{QStringLiteral("en_US"), QStringLiteral("x/en-us")},
                                 Case{QStringLiteral("DE"), QStringLiteral("x/de")},
                                 Case{QStringLiteral("pt"), QStringLiteral("x/pt-br")},
                                 Case{QStringLiteral("fi"), std::nullopt}, Case{QString(), std::nullopt}}) {
        const std::optional<SpeechVoice> chosen = SpeechVoice::voiceForLanguage(testCase.tag, candidates);
        EXPECT_EQ(chosen ? std::optional<QString>(chosen->identifier()) : std::nullopt, testCase.voice)
            << testCase.tag.toStdString();
    }
}

TEST(SpeechPresets, TextToSpeechCommandLinesAndStoredValues)
{
    auto made = PresetClass::of<TextToSpeechPreset>().make();
    auto& preset = presetOf<TextToSpeechPreset>(made);
    EXPECT_EQ(preset.name(), QStringLiteral("Text to Speech"));
    EXPECT_EQ(preset.previewText(), TextToSpeechPreset::samplePassage());
    EXPECT_EQ(preset.voice(), SpeechVoice::defaultVoice());
    EXPECT_EQ(preset.rate(), 0.5f);
    EXPECT_EQ(preset.pathExtension(), QStringLiteral("aiff"));
    EXPECT_EQ(preset.outputFileType(), MediaFile::FileType::text);

    // Without a German voice the empty fallback trips the assertion, so the cause shows here and
    // not in the argument comparisons below.
    const SpeechVoice german = SpeechVoice::voiceForLanguage(QStringLiteral("de")).value_or(SpeechVoice());
    ASSERT_FALSE(german.identifier().isEmpty());
    preset.setVoice(german);
    const Preset::MediaFiles files{text(QStringLiteral("/in/a.txt"), QStringLiteral("UTF-8")),
                                   text(QStringLiteral("/in/b.txt"), QStringLiteral("UTF-16LE"))};
    // The rate is passed as a whole percentage: 0.333 becomes 33. Zero is a valid rate and stays
    // 0, while NaN gives 50, the same as the default rate of 0.5.
    for (const auto& [rate, percentage] : {std::pair{0.5f, "50"}, std::pair{0.333f, "33"}, std::pair{1.0f, "100"},
                                           std::pair{0.0f, "0"}, std::pair{std::nanf(""), "50"}}) {
        preset.setRate(rate);
        EXPECT_EQ(arguments(preset, files),
                  (QStringList{QStringLiteral("textToSpeech"), german.identifier(), QString::fromLatin1(percentage),
                               destination, QStringLiteral("/in/a.txt"), QStringLiteral("4"), QStringLiteral("/in/b.txt"),
                               QString::number(StringEncoding::utf16LittleEndian().rawValue)}))
            << percentage;
    }

    // 0.75 has an exact binary form, so it survives the step from float to double and can be
    // compared for equality; 0.333f would not equal the double 0.333.
    preset.setRate(0.75f);
    preset.setPreviewText(QStringLiteral("Hallo"));
    PersistedDictionary dictionary = preset.dictionaryRepresentation();
    EXPECT_EQ(dictionary.value(QStringLiteral("VoiceName")), german.identifier());
    EXPECT_EQ(dictionary.value(QStringLiteral("Rate")).toDouble(), 0.75);
    auto loaded = PresetClass::of<TextToSpeechPreset>().make(dictionary);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(presetOf<TextToSpeechPreset>(loaded).voice(), german);
    EXPECT_EQ(presetOf<TextToSpeechPreset>(loaded).rate(), 0.75f);
    EXPECT_EQ(presetOf<TextToSpeechPreset>(loaded).previewText(), QStringLiteral("Hallo"));

    // An unknown voice loads the default voice, which the next dictionary
    // keeps; values of the wrong type load the defaults.
    dictionary.insert(QStringLiteral("VoiceName"), QStringLiteral("no/such-voice"));
    dictionary.insert(QStringLiteral("Rate"), QStringLiteral("fast"));
    // A missing preview text loads as an empty string, not as the sample passage. The sample
    // passage comes back with the reset further down, which shows that loading and resetting use
    // different fallbacks here.
    dictionary.remove(QStringLiteral("PreviewText"));
    auto fallback = PresetClass::of<TextToSpeechPreset>().make(dictionary);
    ASSERT_NE(fallback, nullptr);
    auto& fallbackPreset = presetOf<TextToSpeechPreset>(fallback);
    EXPECT_EQ(fallbackPreset.voice(), SpeechVoice::defaultVoice());
    EXPECT_EQ(fallbackPreset.rate(), 0.5f);
    EXPECT_EQ(fallbackPreset.previewText(), QString());
    EXPECT_EQ(fallbackPreset.dictionaryRepresentation().value(QStringLiteral("VoiceName")),
              SpeechVoice::defaultVoice().identifier());

    // The metadata choice survives this reset while the preview text does not, so the two checks
    // below together mark what reset covers.
    fallback->setCopyMetadata(false);
    fallback->reset();
    EXPECT_FALSE(fallback->copyMetadata());
    EXPECT_EQ(fallbackPreset.previewText(), TextToSpeechPreset::samplePassage());
}

// The list is the command, one input path, the destination, the output type and the language, in
// that order.
TEST(SpeechPresets, SpeechToTextHasExactlyFiveArguments)
{
    auto made = PresetClass::of<SpeechToTextPreset>().make();
    auto& preset = presetOf<SpeechToTextPreset>(made);
    EXPECT_EQ(preset.name(), QStringLiteral("Transcribe"));
    EXPECT_TRUE(preset.canHandleMedia(MediaFile::FileType::video));
    EXPECT_TRUE(preset.canHandleMedia(MediaFile::FileType::audio));
    EXPECT_FALSE(preset.canHandleMedia(MediaFile::FileType::text));
    EXPECT_FALSE(preset.supportsStitching());
    EXPECT_EQ(preset.language().name(), QStringLiteral("en_US"));
    EXPECT_EQ(KitEnums::label(SpeechToTextPreset::OutputType::srt), QStringLiteral("Subtitles (SRT)"));

    PersistedDictionary dictionary = preset.dictionaryRepresentation();
    EXPECT_EQ(dictionary.value(QStringLiteral("OutputType")), QStringLiteral("text"));
    EXPECT_EQ(dictionary.value(QStringLiteral("Language")), QStringLiteral("en_US"));
    // Both values differ from the defaults just checked, so finding them in the arguments proves
    // that they were loaded from the dictionary.
    dictionary.insert(QStringLiteral("OutputType"), QStringLiteral("srt"));
    dictionary.insert(QStringLiteral("Language"), QStringLiteral("fr_FR"));
    auto loaded = PresetClass::of<SpeechToTextPreset>().make(dictionary);
    ASSERT_NE(loaded, nullptr);
    // The extension does not follow the output type: it stays txt with srt loaded, and the type
    // travels as an argument of its own.
    EXPECT_EQ(loaded->pathExtension(), QStringLiteral("txt"));
    const auto video = makeVideoFile(QStringLiteral("/in/talk.mov"), {2});
    const auto audio = makeAudioFile(QStringLiteral("/in/second.wav"), {1}, 3);
    // Two inputs are given, but only the first reaches the list, in line with supportsStitching()
    // being false. An extra path would shift the arguments after it.
    EXPECT_EQ(arguments(*loaded, {video, audio}),
              (QStringList{QStringLiteral("speechToText"), QStringLiteral("/in/talk.mov"), destination,
                           QStringLiteral("srt"), QStringLiteral("fr_FR")}));

    // "vtt" has the right type but names neither an output type nor a language, and 3 is not a
    // string at all. Both replace the stored srt and fr_FR, so the expected text and en_US can
    // only come from the defaults.
    for (const QVariant& wrong : {QVariant(QStringLiteral("vtt")), QVariant(3)}) {
        dictionary.insert(QStringLiteral("OutputType"), wrong);
        dictionary.insert(QStringLiteral("Language"), wrong);
        auto fallback = PresetClass::of<SpeechToTextPreset>().make(dictionary);
        ASSERT_NE(fallback, nullptr);
        EXPECT_EQ(presetOf<SpeechToTextPreset>(fallback).outputType(), SpeechToTextPreset::OutputType::text);
        EXPECT_EQ(presetOf<SpeechToTextPreset>(fallback).language().name(), QStringLiteral("en_US"));
    }
}
