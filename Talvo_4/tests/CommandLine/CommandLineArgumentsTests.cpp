/*
 * Pins down how the words of a command line become one alternative of the Command variant, without
 * running any command. Most tests go through parseWords(), which supplies a program name and a
 * fixed working folder; convertParameters() also unwraps a conversion so that its fields can be
 * compared. The window launches use a real temporary folder instead, because there a plain word
 * counts as a file or folder only if it exists.
 */
#include "Talvo_4/CommandLine/CommandLineArguments.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace CommandLineArguments;

// The program name takes the first place, as in a real argument list, so callers pass only what
// follows it. Relative paths are resolved against /work/here: "a.mov" becomes "/work/here/a.mov".
Command parseWords(QStringList words)
{
    words.prepend(QStringLiteral("talvo"));
    return parse(words, QStringLiteral("/work/here"));
}

// Uses ADD_FAILURE because the fatal assertions cannot be used in a function that returns a value.
// The test is marked as failed with the parser's message, or "?" for another command, and the
// caller goes on with default parameters.
ConvertFilesIntent::Parameters convertParameters(const QStringList& words)
{
    const Command command = parseWords(words);
    const auto* convert = std::get_if<Convert>(&command);
    if (!convert) {
        const auto* error = std::get_if<UsageError>(&command);
        ADD_FAILURE() << "not a conversion: " << (error ? error->message.toStdString() : std::string("?"));
        return {};
    }
    return convert->parameters;
}

TEST(CommandLineArguments, ConvertTakesEveryParameterOfTheAction)
{
    // Covers both spellings of an option's value: as the next word, as with --preset, and after an
    // equals sign, as with --batch-name.
    const ConvertFilesIntent::Parameters parameters = convertParameters(
        {QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("MP4 (MPEG-4)"),
         QStringLiteral("--batch-name=Holiday"), QStringLiteral("--custom-group"), QStringLiteral("ABC-1"),
         QStringLiteral("--destination"), QStringLiteral("out/../done"), QStringLiteral("--crop"),
         QStringLiteral("-4, 8,640,360"), QStringLiteral("a.mov"), QStringLiteral("/abs/b.mov"), QStringLiteral("")});
    EXPECT_EQ(parameters.preset.name, QStringLiteral("MP4 (MPEG-4)"));
    EXPECT_EQ(parameters.batchName, QStringLiteral("Holiday"));
    ASSERT_TRUE(parameters.customGroup);
    EXPECT_EQ(parameters.customGroup->id, QStringLiteral("ABC-1"));
    ASSERT_TRUE(parameters.destination && parameters.destination->fileURL);
    // The path is normalized as well as made absolute: "out/../done" under /work/here ends as
    // /work/here/done.
    EXPECT_EQ(parameters.destination->fileURL->toLocalFile(), QStringLiteral("/work/here/done"));
    // The value "-4, 8,640,360" begins with a dash and is still taken as the value of --crop, not
    // as an option, and the space before the 8 is ignored. X and Y may be negative, unlike the
    // width and height.
    EXPECT_TRUE(parameters.crop);
    EXPECT_EQ(parameters.cropX, -4);
    EXPECT_EQ(parameters.cropY, 8);
    EXPECT_EQ(parameters.cropWidth, 640);
    EXPECT_EQ(parameters.cropHeight, 360);
    // Relative paths against the working folder, in order; an empty word
    // is an entry without a file, which the action skips.
    ASSERT_EQ(parameters.inputFiles.size(), 3);
    EXPECT_EQ(parameters.inputFiles[0].fileURL->toLocalFile(), QStringLiteral("/work/here/a.mov"));
    EXPECT_EQ(parameters.inputFiles[1].fileURL->toLocalFile(), QStringLiteral("/abs/b.mov"));
    EXPECT_FALSE(parameters.inputFiles[2].fileURL);
}

// Options may follow files, as "x.wav" stands before --preset here. After a bare "--" each word is
// a file, so "--odd name.wav" is resolved like any other relative path.
TEST(CommandLineArguments, ConvertDefaultsAndFilesThatLookLikeOptions)
{
    const ConvertFilesIntent::Parameters parameters = convertParameters(
        {QStringLiteral("convert"), QStringLiteral("x.wav"), QStringLiteral("--preset"), QStringLiteral("MP3"),
         QStringLiteral("--"), QStringLiteral("--odd name.wav")});
    EXPECT_EQ(parameters.preset.name, QStringLiteral("MP3"));
    EXPECT_FALSE(parameters.batchName);
    EXPECT_FALSE(parameters.customGroup);
    EXPECT_FALSE(parameters.destination);
    EXPECT_FALSE(parameters.crop);
    // Without --crop the width stays 0, a size that an explicit --crop refuses, so the crop flag
    // is what tells whether to crop.
    EXPECT_EQ(parameters.cropWidth, 0);
    ASSERT_EQ(parameters.inputFiles.size(), 2);
    EXPECT_EQ(parameters.inputFiles[1].fileURL->toLocalFile(), QStringLiteral("/work/here/--odd name.wav"));
}

TEST(CommandLineArguments, CommandsWithoutWords)
{
    EXPECT_TRUE(std::holds_alternative<ListPresets>(parseWords({QStringLiteral("presets")})));
    EXPECT_TRUE(std::holds_alternative<ListCustomGroups>(parseWords({QStringLiteral("custom-groups")})));
    EXPECT_TRUE(std::holds_alternative<Help>(parseWords({QStringLiteral("help")})));
    EXPECT_TRUE(std::holds_alternative<Help>(parseWords({QStringLiteral("--help")})));
    // Help wins over the missing --preset and files, which would otherwise make this convert a
    // usage error.
    EXPECT_TRUE(std::holds_alternative<Help>(parseWords({QStringLiteral("convert"), QStringLiteral("-h")})));
    EXPECT_TRUE(std::holds_alternative<ShowVersion>(parseWords({QStringLiteral("--version")})));
    // The core library's launch argument is accepted everywhere.
    EXPECT_TRUE(std::holds_alternative<ListPresets>(parseWords({QStringLiteral("presets"), QStringLiteral("--debug")})));
}

TEST(CommandLineArguments, UsageErrors)
{
    struct Case
    {
        QStringList words;
        // A fragment the message must contain, so the wording around it may change without
        // breaking the case.
        QString messagePart;
    };
    // The crop cases fail at two different stages. "1,2,3" has too few parts and "1,2,3,wide" a
    // part that is no number, so both are answered with the expected form. "0,0,0,0" and
    // "10,10,640,-360" do read as four numbers and are refused only for their size. An option
    // given twice is an error too; the last one does not win.
    const Case cases[] = {
        {{QStringLiteral("transcode")}, QStringLiteral("Unknown command: transcode")},
        {{QStringLiteral("convert"), QStringLiteral("a.mov")}, QStringLiteral("--preset NAME")},
        {{QStringLiteral("convert"), QStringLiteral("--preset")}, QStringLiteral("preset")},
        {{QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("MP4"), QStringLiteral("--speed"),
          QStringLiteral("a.mov")},
         QStringLiteral("speed")},
        {{QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("A"), QStringLiteral("--preset"),
          QStringLiteral("B"), QStringLiteral("a.mov")},
         QStringLiteral("more than once")},
        {{QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("A"), QStringLiteral("--crop"),
          QStringLiteral("1,2,3"), QStringLiteral("a.mov")},
         QStringLiteral("X,Y,WIDTH,HEIGHT")},
        {{QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("A"), QStringLiteral("--crop"),
          QStringLiteral("1,2,3,wide"), QStringLiteral("a.mov")},
         QStringLiteral("X,Y,WIDTH,HEIGHT")},
        {{QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("A"), QStringLiteral("--crop"),
          QStringLiteral("0,0,0,0"), QStringLiteral("a.mov")},
         QStringLiteral("WIDTH and a HEIGHT of at least 1")},
        {{QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("A"), QStringLiteral("--crop"),
          QStringLiteral("10,10,640,-360"), QStringLiteral("a.mov")},
         QStringLiteral("WIDTH and a HEIGHT of at least 1")},
        {{QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("A"), QStringLiteral("--destination="),
          QStringLiteral("a.mov")},
         QStringLiteral("--destination")},
        {{QStringLiteral("presets"), QStringLiteral("extra")}, QStringLiteral("extra")},
        {{QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("MP4")},
         QStringLiteral("at least one file or folder")},
    };
    for (const Case& testCase : cases) {
        const Command command = parseWords(testCase.words);
        const auto* error = std::get_if<UsageError>(&command);
        // Stops at the first case that is no usage error, since the message is read through this
        // pointer next; the printed words tell which case it was.
        ASSERT_NE(error, nullptr) << testCase.words.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(error->message.contains(testCase.messagePart))
            << testCase.words.join(QLatin1Char(' ')).toStdString() << ": " << error->message.toStdString();
    }
}

// No words, or existing files, folders and URLs, open the window; a first
// word that is none of these is still an unknown command.
TEST(CommandLineArguments, WindowLaunches)
{
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("clips"));
    // The temporary QFile is destroyed at the end of the statement, which closes it and leaves an
    // empty file; only its existence matters here.
    QFile(folder.filePath(QStringLiteral("clips/a.mp4"))).open(QIODevice::WriteOnly);
    // Stands in for parseWords(), whose fixed folder does not hold the files these cases need.
    const auto parseIn = [&](const QStringList& words) {
        return parse(QStringList{QStringLiteral("talvo")} + words, folder.path());
    };
    struct Case
    {
        QStringList words;
        QList<QUrl> urls;
        // Words that name nothing, in the order given. They do not stop the window from opening
        // once the first word has settled that it does.
        QStringList rejected;
    };
    const QUrl file = QUrl::fromLocalFile(folder.filePath(QStringLiteral("clips/a.mp4")));
    const QUrl clips = QUrl::fromLocalFile(folder.filePath(QStringLiteral("clips")));
    // "--debug-localization" takes "x.json" as its value, so that word is neither opened nor
    // rejected. In the last case "convert" comes after a file and is no longer a command, so it is
    // rejected along with "missing.mp4".
    const Case cases[] = {
        {{}, {}, {}},
        {{QStringLiteral("--debug")}, {}, {}},
        {{QStringLiteral("--debug-localization"), QStringLiteral("x.json")}, {}, {}},
        {{QStringLiteral("clips/a.mp4")}, {file}, {}},
        {{QStringLiteral("--debug"), QStringLiteral("clips"), QStringLiteral("--debug-intro"), file.toString()},
         {clips, file},
         {}},
        {{QStringLiteral("talvo://convert?preset=MP4")}, {QUrl(QStringLiteral("talvo://convert?preset=MP4"))}, {}},
        {{QStringLiteral("clips/a.mp4"), QStringLiteral("missing.mp4"), QStringLiteral("convert")},
         {file},
         {QStringLiteral("missing.mp4"), QStringLiteral("convert")}},
    };
    for (const Case& testCase : cases) {
        const std::string words = testCase.words.join(QLatin1Char(' ')).toStdString();
        // Both functions must agree: main() asks opensWindow() which way to go, and
        // WindowLaunch::run() then parses the words again. If parse() gave another command there,
        // the window would open without its files.
        EXPECT_TRUE(opensWindow(QStringList{QStringLiteral("talvo")} + testCase.words, folder.path())) << words;
        const Command command = parseIn(testCase.words);
        const auto* window = std::get_if<OpenWindow>(&command);
        ASSERT_NE(window, nullptr) << words;
        EXPECT_EQ(window->urls, testCase.urls) << words;
        EXPECT_EQ(window->rejectedWords, testCase.rejected) << words;
    }
    // A mistyped command or a missing file first is no window.
    for (const QString& word : {QStringLiteral("cnvert"), QStringLiteral("missing.mp4")}) {
        // The first word decides: "missing.mp4" was merely rejected after an existing file above,
        // but on its own it is a usage error.
        EXPECT_FALSE(opensWindow({QStringLiteral("talvo"), word}, folder.path()));
        EXPECT_TRUE(std::holds_alternative<UsageError>(parseIn({word})));
    }
    // The launch arguments before a command are not the command.
    EXPECT_TRUE(std::holds_alternative<ListPresets>(parseIn({QStringLiteral("--debug"), QStringLiteral("presets")})));
}

TEST(CommandLineArguments, AnEmptyPathIsLeftToTheAction)
{
    // The action itself answers that no valid input files were found.
    const ConvertFilesIntent::Parameters parameters =
        convertParameters({QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("MP4"), QString()});
    // An empty word still counts as an input, so the error asking for at least one file or folder
    // is not raised; the entry just carries no URL.
    ASSERT_EQ(parameters.inputFiles.size(), 1);
    EXPECT_FALSE(parameters.inputFiles.first().fileURL);
}

} // namespace
