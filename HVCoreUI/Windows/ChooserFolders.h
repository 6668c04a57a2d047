#pragma once

#include <QHash>
#include <QString>

#include <optional>

class QFileDialog;

// Where the application's file and folder choosers open: in the folder the
// same chooser was last used in during this run, else in the user's home
// folder, never in the process's working directory. Each chooser has a name
// of its own. Main thread.
namespace ChooserFolders {

// The folder the named chooser opens in; `preferred` (a folder the chooser's
// own setting names) wins while it exists.
QString startFolder(const QString& chooser, const std::optional<QString>& preferred = std::nullopt);

// Records where the chooser was used: a chosen folder itself, a chosen
// file's folder.
void remember(const QString& chooser, const QString& chosenPath);

// Opens the dialog in the chooser's start folder and records the choice
// when the dialog is accepted.
void prepare(QFileDialog* dialog, const QString& chooser, const std::optional<QString>& preferred = std::nullopt);

// The recorded folders by chooser, replaced by the given ones; gives the
// ones it replaces (tests start from none and put them back).
QHash<QString, QString> replaceRecorded(QHash<QString, QString> recorded);

} // namespace ChooserFolders
