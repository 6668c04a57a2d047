#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// The folder question of destination naming, answered by whoever shows
// windows (the application installs its presenters at start-up). Without a
// presenter the question counts as cancelled and the FAT warning as kept.
// Both questions are awaited: the event loop runs while they are shown.
// Main thread.
namespace DestinationPanel {

struct Request final
{
    QString prompt;            // the confirming button's title
    QString message;           // the question above the folder list
    QString reason;            // why it is asked (the source's folder is read-only, ...)
    QUrl directory;            // the folder shown first
    QString applyToGroupTitle; // the checkbox's title; checked at first
    // Whether a folder may be chosen (folders without write access may not).
    std::function<bool(const QUrl&)> canChoose;
};

struct Choice final
{
    QUrl folder;
    bool applyToGroup = true;
};

// Asks the question and ends with the answer; none when the user cancelled
// (or the question went away unanswered).
using Presenter = std::function<QCoro::Task<std::optional<Choice>>(Request request)>;
// Shows the FAT warning and ends with the answer; true when the user wants
// another folder.
using WarningPresenter =
    std::function<QCoro::Task<bool>(QString message, QString informativeText, QString selectDifferentTitle)>;

// Whether a folder lies on a FAT file system.
using FATVolumeCheck = std::function<bool(const QUrl& folder)>;

// Each setter hands back the presenter or check it replaces.
Presenter setPresenter(Presenter presenter);
const Presenter& presenter();
WarningPresenter setWarningPresenter(WarningPresenter presenter);
const WarningPresenter& warningPresenter();
// None restores the file-system check.
FATVolumeCheck setFATVolumeCheck(FATVolumeCheck check);

// Whether the folder lies on a FAT (msdos/vfat) file system, through the
// installed check.
bool isOnFATVolume(const QUrl& folder);

} // namespace DestinationPanel
