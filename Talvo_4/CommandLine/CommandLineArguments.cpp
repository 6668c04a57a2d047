/*
 * Turns the program's arguments into one Command value. parse() first asks opensWindow(); for a
 * window, each word becomes a URL or a rejected word. Otherwise it skips the launch arguments in
 * front, takes the next word as the command and hands the rest to parseConvert() or parseBare().
 * Wrong input comes back as a UsageError value with a localized message, and no state is kept
 * between calls.
 */
#include "Talvo_4/CommandLine/CommandLineArguments.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace CommandLineArguments {

namespace {

// Nothing that opensWindow() calls may use this lookup, since that function may run before an
// application object exists.
QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

QString text(const char* key, const QVariantList& arguments)
{
    return Localized(QString::fromUtf8(key), arguments, HVBundle::main());
}

// The core library's launch argument that keeps the log on the console.
QCommandLineOption debugOption()
{
    // Launch arguments after the command word stay among the command's words, so the parser must
    // know this option or it would refuse "talvo presets --debug".
    return QCommandLineOption(QStringLiteral("debug"));
}

UsageError usageError(QString message)
{
    return UsageError{std::move(message)};
}

// The one value of an option given at most once.
std::optional<QString> singleValue(const QCommandLineParser& parser, const QCommandLineOption& option,
                                   std::optional<UsageError>& error)
{
    const QStringList values = parser.values(option);
    if (values.isEmpty())
        return std::nullopt;
    // An error already noted is kept, so the user reads about the first problem found.
    if (values.size() > 1 && !error)
        error = usageError(text("The option --%@ is given more than once.", {option.names().constFirst()}));
    // A repeated option still yields its last value; the caller goes on checking and returns the
    // noted error afterwards.
    return values.constLast();
}

// "X,Y,WIDTH,HEIGHT": four whole numbers.
std::optional<std::array<qint64, 4>> cropRectangle(const QString& value)
{
    // Empty parts are kept, so "1,2,3," has four parts and fails on the last one, which is no
    // number. "10, 20,300,200" passes because each part is trimmed.
    const QStringList parts = value.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    std::array<qint64, 4> numbers{};
    for (qsizetype index = 0; index < 4; ++index) {
        bool ok = false;
        numbers[size_t(index)] = parts[index].trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    return numbers;
}

bool isURLWord(const QString& word)
{
    return word.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)
        || word.startsWith(QLatin1String("talvo:"), Qt::CaseInsensitive);
}

// An empty path gives an entry without a URL. Otherwise "../a.mov" against "/srv/in" becomes
// "/srv/a.mov"; whether the file exists is not checked here.
ConvertFilesIntent::IntentFile fileArgument(const QString& path, const QString& workingDirectory)
{
    if (path.isEmpty())
        return {};
    return {QUrl::fromLocalFile(QDir::cleanPath(QDir(workingDirectory).absoluteFilePath(path)))};
}

Command parseConvert(const QStringList& words, const QString& workingDirectory)
{
    QCommandLineParser parser;
    // With this mode "-preset" reads as "--preset" and not as a row of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption preset(QStringLiteral("preset"), QString(), QStringLiteral("NAME|ID"));
    const QCommandLineOption batchName(QStringLiteral("batch-name"), QString(), QStringLiteral("TEXT"));
    const QCommandLineOption customGroup(QStringLiteral("custom-group"), QString(), QStringLiteral("ID"));
    const QCommandLineOption destination(QStringLiteral("destination"), QString(), QStringLiteral("FOLDER"));
    const QCommandLineOption crop(QStringLiteral("crop"), QString(), QStringLiteral("X,Y,WIDTH,HEIGHT"));
    const QCommandLineOption help(QStringList{QStringLiteral("help"), QStringLiteral("h")});
    parser.addOptions({preset, batchName, customGroup, destination, crop, help, debugOption()});
    // parse() only reports a failure, such as an unknown option or a missing value, where
    // process() would print it and end the program itself.
    if (!parser.parse(words))
        return usageError(parser.errorText());
    // Help comes before the checks below, so "convert --help" works without a preset or files.
    if (parser.isSet(help))
        return Help{};

    // The option checks share this error and run to the end; each one writes it only while it is
    // empty. The order of the checks therefore decides which message wins.
    std::optional<UsageError> error;
    ConvertFilesIntent::Parameters parameters;
    const std::optional<QString> presetName = singleValue(parser, preset, error);
    parameters.batchName = singleValue(parser, batchName, error);
    if (const std::optional<QString> identifier = singleValue(parser, customGroup, error))
        parameters.customGroup = ConvertFilesIntent::CustomGroupWrapper{*identifier, QString()};
    if (const std::optional<QString> folder = singleValue(parser, destination, error)) {
        if (folder->isEmpty() && !error)
            error = usageError(text("The option --destination needs a folder."));
        parameters.destination = fileArgument(*folder, workingDirectory);
    }
    if (const std::optional<QString> rectangle = singleValue(parser, crop, error)) {
        const std::optional<std::array<qint64, 4>> numbers = cropRectangle(*rectangle);
        if (!numbers && !error)
            error = usageError(text("The option --crop takes X,Y,WIDTH,HEIGHT: four whole numbers separated by commas."));
        // Only the size has a lower limit: "-5,0,300,200" is accepted, "0,0,0,200" is not. The
        // numbers are looked at only when the parsing gave some.
        if (numbers && ((*numbers)[2] < 1 || (*numbers)[3] < 1) && !error)
            error = usageError(text("The option --crop needs a WIDTH and a HEIGHT of at least 1."));
        if (numbers) {
            parameters.crop = true;
            parameters.cropX = (*numbers)[0];
            parameters.cropY = (*numbers)[1];
            parameters.cropWidth = (*numbers)[2];
            parameters.cropHeight = (*numbers)[3];
        }
    }
    // This must come before parameters are returned, as they may hold values of a faulty option by
    // now.
    if (error)
        return *error;
    if (!presetName)
        return usageError(text("The command convert needs a preset: --preset NAME."));
    // No preset is looked up here, so an unknown name gets through the parsing.
    parameters.preset = ConvertFilesIntent::PresetWrapper{QString(), *presetName};
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return usageError(text("The command convert needs at least one file or folder."));
    for (const QString& path : positional) {
        // A URL is no file (unless a file of that very name exists).
        if (isURLWord(path) && !QFileInfo::exists(QDir(workingDirectory).absoluteFilePath(path))) {
            // The scheme chooses the message: only a "talvo:" word gets the advice to open the URL
            // with the program.
            const bool automation = path.startsWith(QLatin1String("talvo:"), Qt::CaseInsensitive);
            return usageError(automation
                                  ? text("'%@' is a URL, not a file: talvo convert converts files and folders. Give "
                                         "the file's path instead, or open the URL with “talvo URL”.",
                                         {path})
                                  : text("'%@' is a URL, not a file: talvo convert converts files and folders. Give "
                                         "the file's path instead.",
                                         {path}));
        }
        parameters.inputFiles.append(fileArgument(path, workingDirectory));
    }
    return Convert{std::move(parameters)};
}

// A command that takes no further words.
Command parseBare(const QStringList& words, Command command)
{
    // The caller passes the finished result in; it is returned only when the words hold no unknown
    // option, no help request and no positional argument.
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("help"), QStringLiteral("h")});
    parser.addOption(help);
    parser.addOption(debugOption());
    if (!parser.parse(words))
        return usageError(parser.errorText());
    if (parser.isSet(help))
        return Help{};
    if (!parser.positionalArguments().isEmpty())
        return usageError(text("Unexpected argument: %@", {parser.positionalArguments().constFirst()}));
    return command;
}

// How many words the launch argument at the index takes (none when it is
// not one): "--debug-localization" takes the file after it.
qsizetype launchArgumentLength(const QStringList& arguments, qsizetype index)
{
    // The settings argument carries its value after the equals sign, so it is one word however
    // long the value is.
    const QString& word = arguments[index];
    if (word == QLatin1String("--debug") || word == QLatin1String("--debug-intro")
        || word.startsWith(QLatin1String("--debug-settings-plist=")))
        return 1;
    // As the last word it has no file after it and counts as 1, which keeps the callers' index
    // from passing the end of the list.
    if (word == QLatin1String("--debug-localization"))
        return index + 1 < arguments.size() ? 2 : 1;
    return 0;
}

// The words after the program name without the launch arguments.
QStringList wordsWithoutLaunchArguments(const QStringList& arguments)
{
    QStringList words;
    // Index 0 is the program name. For "talvo --debug-localization t.json a.mov" the index goes
    // from 1 to 3, and only "a.mov" is kept.
    for (qsizetype index = 1; index < arguments.size();) {
        if (const qsizetype length = launchArgumentLength(arguments, index)) {
            index += length;
            continue;
        }
        words.append(arguments[index++]);
    }
    return words;
}

// The URL a window word names: an existing path made absolute, or a URL.
std::optional<QUrl> windowURL(const QString& word, const QString& workingDirectory)
{
    // An empty word would otherwise resolve to the working directory, which exists, and open it.
    if (word.isEmpty())
        return std::nullopt;
    // A URL word is judged by its form alone: a "file:" URL passes even when nothing exists at its
    // path, unlike a plain path below.
    if (isURLWord(word)) {
        const QUrl url(word);
        if (url.isValid())
            return url;
        return std::nullopt;
    }
    const QString path = QDir::cleanPath(QDir(workingDirectory).absoluteFilePath(word));
    if (QFileInfo::exists(path))
        return QUrl::fromLocalFile(path);
    return std::nullopt;
}

bool isCommandWord(const QString& word)
{
    // These words win over files of the same name and match by exact case. A folder called
    // "presets" can still be opened as "./presets".
    static const QStringList commands = {QStringLiteral("convert"), QStringLiteral("presets"),
                                         QStringLiteral("custom-groups"), QStringLiteral("help"),
                                         QStringLiteral("--help"), QStringLiteral("-h"),
                                         QStringLiteral("--version")};
    return commands.contains(word);
}

OpenWindow parseWindow(const QStringList& words, const QString& workingDirectory)
{
    OpenWindow window;
    for (const QString& word : words) {
        if (const std::optional<QUrl> url = windowURL(word, workingDirectory))
            window.urls.append(*url);
        else
            window.rejectedWords.append(word);
    }
    return window;
}

} // namespace

bool opensWindow(const QStringList& arguments, const QString& workingDirectory)
{
    const QStringList words = wordsWithoutLaunchArguments(arguments);
    // The first word alone decides. If only a.mov exists, "talvo a.mov nope" opens the window and
    // rejects "nope", while "talvo nope a.mov" is an unknown command.
    return words.isEmpty() || (!isCommandWord(words.constFirst()) && windowURL(words.constFirst(), workingDirectory));
}

Command parse(const QStringList& arguments, const QString& workingDirectory)
{
    if (opensWindow(arguments, workingDirectory))
        return parseWindow(wordsWithoutLaunchArguments(arguments), workingDirectory);
    // The first word beside the launch arguments before it names the command.
    qsizetype commandIndex = 1;
    // The loop needs no check for a missing command: opensWindow() returned false, so at least one
    // word is no launch argument and the index stays inside the list. Both functions must keep
    // using launchArgumentLength() for this to hold.
    while (commandIndex < arguments.size()) {
        const qsizetype length = launchArgumentLength(arguments, commandIndex);
        if (length == 0)
            break;
        commandIndex += length;
    }
    const QString& command = arguments[commandIndex];
    // The parser sees the program name, then the command's own words.
    QStringList words = arguments.mid(commandIndex + 1);
    // QCommandLineParser skips the first entry as the program name; without it the command's first
    // own word would be lost.
    words.prepend(arguments[0]);
    // Help and version return before any parser runs, so further words after them are ignored.
    if (command == QLatin1String("help") || command == QLatin1String("--help") || command == QLatin1String("-h"))
        return Help{};
    if (command == QLatin1String("--version"))
        return ShowVersion{};
    if (command == QLatin1String("convert"))
        return parseConvert(words, workingDirectory);
    if (command == QLatin1String("presets"))
        return parseBare(words, ListPresets{});
    if (command == QLatin1String("custom-groups"))
        return parseBare(words, ListCustomGroups{});
    return usageError(text("Unknown command: %@", {command}));
}

QString usageText()
{
    // The key is a name and not an English sentence as in the other messages, so the English help
    // also has to come from the bundle's texts.
    return text("CommandLine.Usage");
}

} // namespace CommandLineArguments
