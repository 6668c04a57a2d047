#pragma once

#include <QString>

class FixedImageSizeToggle;
class QFileDialog;
class QLabel;
class QWidget;
class TalvoKitSettings;

// Small parts the application's settings panes share. Main thread.
namespace SettingsPaneParts {

// A section's footer under its box: wrapped, in the secondary text colour.
QLabel* footer(const QString& text, QWidget* parent);

// A switch titled with the application's text of the key, over a flag of
// the kit's store (read and written anew on each use).
FixedImageSizeToggle* kitToggle(const char* titleKey, const QString& systemImage, bool (TalvoKitSettings::*getter)() const,
                                void (TalvoKitSettings::*setter)(bool), QWidget* parent);

// A chooser of one folder (Qt's own dialog), window-modal over the
// presenter's window and deleted once closed; the caller connects to
// finished() and opens it.
QFileDialog* folderChooser(QWidget* presenter, const QString& title, const QString& objectName);

} // namespace SettingsPaneParts
