#pragma once

#include "Talvo_4/ConvertFilesIntent.h"

#include <QString>
#include <QStringList>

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
//
// Parsing is pure: it reads only the words it is given.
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
// Words that name no command or do not fit it; the text says what is wrong.
struct UsageError final
{
    QString message;
};

using Command = std::variant<Help, ShowVersion, ListPresets, ListCustomGroups, Convert, UsageError>;

// The command the words name; `arguments` holds the program name first.
// Relative paths are made absolute against `workingDirectory`.
Command parse(const QStringList& arguments, const QString& workingDirectory);

// The help text that "talvo help" prints and usage errors point to.
QString usageText();

} // namespace CommandLineArguments
