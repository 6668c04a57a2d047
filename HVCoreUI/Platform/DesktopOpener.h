#pragma once

#include <QUrl>

#include <QCoroTask>

#include <functional>

class QMessageBox;
class QWidget;

// Opens a web page or a local file with the desktop's application for its
// kind: the desktop's "xdg-open" through the process runner, whose exit
// status says whether an application took it (without xdg-open, Qt's own
// search for a browser). Where the desktop cannot open it, the user is told
// so and shown its address. Main thread.
namespace HV::DesktopOpener {

// An opener answers whether the desktop took the URL.
using Opener = std::function<QCoro::Task<bool>(QUrl url)>;

// Whether the desktop took the URL; never throws.
QCoro::Task<bool> open(QUrl url);

// Opens the URL and returns at once; when the desktop cannot open it, an
// alert over the window (or on its own when there is none) says so and
// shows its address, to be selected and copied.
void openOrSay(const QUrl& url, QWidget* window);

// The alert of a URL the desktop could not open.
QMessageBox* showCannotOpenAlert(const QUrl& url, QWidget* window);

// Replaces the opener (none restores the desktop's); for tests.
Opener setOpener(Opener opener);

} // namespace HV::DesktopOpener
