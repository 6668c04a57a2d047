#pragma once

#include "Talvo_4/CommandLine/ConvertFilesIntent.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <variant>

// What the application's command line asks for. The words after the program
// name choose one command:
//
//   talvo convert --preset NAME [--batch-name TEXT] [--custom-group ID]
//                 [--destination FOLDER] [--crop X,Y,WIDTH,HEIGHT] FILE|FOLDER...
//   talvo presets
//   talvo custom-groups
//   talvo help | --help | -h
//   talvo --version
//   talvo [FILE|FOLDER|URL...]     (the window, with these opened)
//
// The core library's launch arguments ("--debug", "--debug-intro",
// "--debug-localization FILE", "--debug-settings-plist=...") may stand
// anywhere and are no command and no file. Parsing is pure: it reads only the
// words it is given and, for a window launch or a word of convert that reads
// as a URL, whether its paths exist. A URL given to convert is a usage
// error.
namespace CommandLineArguments {

struct Help final
{
};
struct ShowVersion final
{
};
struct ListPresets final
{
};
struct ListCustomGroups final
{
};
struct Convert final
{
    ConvertFilesIntent::Parameters parameters;
};
// The window, with the files, folders and "file:" or "talvo:" URLs of the
// words to open (local paths made absolute); the words that are none of
// these are kept to be reported.
struct OpenWindow final
{
    QList<QUrl> urls;
    QStringList rejectedWords;
};
// Words that name no command or do not fit it; the text says what is wrong.
struct UsageError final
{
    QString message;
};

using Command = std::variant<Help, ShowVersion, ListPresets, ListCustomGroups, Convert, OpenWindow, UsageError>;

// The command the words name; `arguments` holds the program name first.
// Relative paths are made absolute against `workingDirectory`.
Command parse(const QStringList& arguments, const QString& workingDirectory);

// Whether the words open the window: no words beside the launch arguments,
// or a first word that is an existing file or folder or a URL. Reads no
// texts, so it may run before any application object exists.
bool opensWindow(const QStringList& arguments, const QString& workingDirectory);

// The help text that "talvo help" prints and usage errors point to.
QString usageText();

} // namespace CommandLineArguments
