#pragma once

#include "TalvoKit/Platform/DestinationPanel.h"

class QDialog;

// The application's answers to the kit's two questions of destination
// naming: the folder question (a folder dialog with "Apply destination to
// entire group", checked, that accepts only folders the request allows) and
// the FAT warning. The kit asks synchronously, so these two run modally
// (exec()), the one place the application blocks on a dialog. Main thread.
namespace DestinationPresenters {

void install();

std::optional<DestinationPanel::Choice> chooseFolder(const DestinationPanel::Request& request);
bool warnAboutFAT(const QString& message, const QString& informativeText, const QString& selectDifferentTitle);

// Each dialog before it runs (tests answer it).
using DialogObserver = std::function<void(QDialog* dialog)>;
DialogObserver setDialogObserver(DialogObserver observer);

} // namespace DestinationPresenters
