#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QMimeData;

// Driving views as a user does, through QTest and Qt's own events. Tests
// wait for conditions (an observation delivers on a later turn), never for
// fixed times.
namespace HV::Testing {

// Runs the event loop until the condition holds or the time is up; whether
// it held.
bool waitUntil(const std::function<bool()>& condition, int timeoutMilliseconds = 5000);

// Shows the window, activates it and waits until it is the active window
// (keyboard shortcuts act only in the active window).
bool showActivated(QWidget* window);

// The modal widget open now: the application's active modal widget, else a
// visible modal dialog.
QWidget* openModalWidget();
// The first button below the root whose text (mnemonics left out) or
// accessible name is `text`.
QAbstractButton* findButton(const QWidget* root, const QString& text);
// Presses that button; false when there is none or it is disabled.
bool pressButton(const QWidget* root, const QString& text);
// Waits for a modal widget to open and presses its button titled `text`;
// false when none opened or it has no such button.
bool answerDialog(const QString& text, int timeoutMilliseconds = 5000);

// A drag with the data entering the target at the point, moving there and
// dropping; whether the target accepted the drop. The data goes to the
// target (the caller keeps nothing).
bool dropOn(QWidget* target, QMimeData* data, const QPoint& position, Qt::DropActions actions = Qt::CopyAction,
            Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Only the enter and move events; whether the target accepts what it
// would get.
bool dragOver(QWidget* target, QMimeData* data, const QPoint& position, Qt::DropActions actions = Qt::CopyAction);

// The pointer entering, moving over and leaving a widget.
void hoverEnter(QWidget* widget, const QPoint& position = {});
void hoverLeave(QWidget* widget);

} // namespace HV::Testing
