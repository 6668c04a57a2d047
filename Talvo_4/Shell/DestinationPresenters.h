#pragma once

#include "TalvoKit/Platform/DestinationPanel.h"

class QDialog;

// The application's answers to the kit's two questions of destination
// naming: the folder question (a folder dialog with "Apply destination to
// entire group", checked, that accepts only folders the request allows) and
// the FAT warning. Each opens modal to the window it stands over and ends
// when it is answered; one that goes away unanswered (its window closed)
// counts as cancelled, or as kept for the warning. Main thread.
namespace DestinationPresenters {

void install();

QCoro::Task<std::optional<DestinationPanel::Choice>> chooseFolder(DestinationPanel::Request request);
QCoro::Task<bool> warnAboutFAT(QString message, QString informativeText, QString selectDifferentTitle);

// Each dialog before it opens (tests answer it).
using DialogObserver = std::function<void(QDialog* dialog)>;
DialogObserver setDialogObserver(DialogObserver observer);

} // namespace DestinationPresenters
