#pragma once

#include "TalvoTools/RunnableAction.h"

#include "HVCore/Logging/HVError.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The helper's entry once the libraries run: reads the command line, makes
// the action its word names, runs it and answers with the protocol lines.
//
// The command line is the program's path, the action word, then the
// action's arguments; every "--debug" among the arguments is taken out (the
// application adds it in its debug mode). Lines written: "Unknown action: "
// + word for a word that names no action (nothing else); otherwise the start
// line "Going to run " + word + " with: " + the printed arguments, the
// action's own lines, then "Failed to run " + word + ": " + the printed error
// when making or running the action threw, or "Progress: 0%" after success.
namespace ActionDispatch {

// Makes an action from its arguments; throws when they are unusable.
using Factory = std::function<std::unique_ptr<RunnableAction>(const QStringList&)>;

struct Entry final
{
    QString word;
    // None: the action is not part of this build; it fails with
    // UnavailableActionError once its start line is written.
    Factory make;
};

// The ten action words, in the order of the kit's list, with their actions.
const std::vector<Entry>& table();

// The entry of a word that matches exactly (case and length); none else.
std::optional<Entry> entry(const QString& word, const std::vector<Entry>& table);

// The command line from its third element on, without every "--debug".
QStringList actionArguments(const QStringList& commandLine);

// Whether the action of the command line draws through Qt's painting, which
// needs a QGuiApplication and its platform's fonts: the pages of
// "createPDF" (QPdfWriter), and an image conversion ("imageConversion",
// "pngDataURI") of a source named ".svg" (QtSvg draws what libvips refuses)
// or ".pdf" (QtPdf). The other actions run under a QCoreApplication, whose
// exit sets up no font database only to tear it down.
bool drawsWithQtGui(const QStringList& commandLine);

// Runs the action the command line names and gives the exit status: 0 after
// success, 1 for an unknown word and any failure. Once an action was made
// (or its making failed), the clean-up list runs before this returns;
// standard output is flushed.
QCoro::Task<int> run(QStringList commandLine, std::vector<Entry> table = ActionDispatch::table());

// An action word that this build does not carry out.
class UnavailableActionError final : public HVError
{
public:
    UnavailableActionError() : HVError(QStringLiteral("unavailableAction")) {}
};

} // namespace ActionDispatch
