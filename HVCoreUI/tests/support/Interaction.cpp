/*
 * Drives widgets from tests much as a user would: waits while events run, activates windows,
 * presses buttons, answers dialogs and sends drag, drop and hover events. The helpers build on
 * each other: answerDialog() polls for a modal widget, then presses a button found by its text.
 * Failures of the searching, waiting and dropping helpers come back as false or null for the test
 * to assert on.
 */
#include "HVCoreUI/tests/support/Interaction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEnterEvent>
#include <QMimeData>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <memory>

namespace HV::Testing {

namespace {

// Doubled ampersands are parked as a control character first, or removing the mnemonic marks would
// take them too: "Save && &Quit" becomes "Save & Quit".
QString plainText(QString text)
{
    // "&&" is a literal ampersand, a single "&" marks a mnemonic.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

} // namespace

bool waitUntil(const std::function<bool()>& condition, int timeoutMilliseconds)
{
    return QTest::qWaitFor(condition, timeoutMilliseconds);
}

bool showActivated(QWidget* window)
{
    window->show();
    // Asked again until it holds: an activation still queued for another
    // window (one that was shown, or one that went while it was active)
    // can arrive after this one's, above all on a busy machine.
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        window->raise();
        window->activateWindow();
        // Slices of at most 250 ms leave time to ask again within the 5 seconds; the last one
        // shrinks to what remains.
        if (QTest::qWaitForWindowActive(window, int(std::min<qint64>(250, deadline.remainingTime()))))
            return true;
    }
    // What holds the activation instead, for the failing test's log.
    QStringList shown;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            shown.append(QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName());
    }
    qWarning("not activated: %s; active: %s; modal: %s; shown: %s", window->metaObject()->className(),
             QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none",
             QGuiApplication::modalWindow() ? qPrintable(QGuiApplication::modalWindow()->objectName()) : "none",
             qPrintable(shown.join(QStringLiteral(", "))));
    return false;
}

QWidget* openModalWidget()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->isModal())
            return widget;
    }
    return nullptr;
}

QAbstractButton* findButton(const QWidget* root, const QString& text)
{
    if (root == nullptr)
        return nullptr;
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        // The accessible name counts too, so a button without a text can be found. With several
        // matches the first one wins.
        if (plainText(button->text()) == text || button->accessibleName() == text)
            return button;
    }
    return nullptr;
}

bool pressButton(const QWidget* root, const QString& text)
{
    QAbstractButton* button = findButton(root, text);
    // click() does nothing on a disabled button, so that case is reported instead of passing for a
    // press.
    if (button == nullptr || !button->isEnabled())
        return false;
    button->click();
    return true;
}

// The timeout covers the dialog's appearing; the button must be there and enabled by then.
bool answerDialog(const QString& text, int timeoutMilliseconds)
{
    if (!waitUntil([] { return openModalWidget() != nullptr; }, timeoutMilliseconds))
        return false;
    return pressButton(openModalWidget(), text);
}

// Takes ownership of the data, which is freed on return. A refused enter ends the drag at once;
// otherwise the result is the answer to the move, and the leave lets the target undo its drag
// state.
bool dragOver(QWidget* target, QMimeData* data, const QPoint& position, Qt::DropActions actions)
{
    std::unique_ptr<QMimeData> owned(data);
    QDragEnterEvent enter(position, actions, owned.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(position, actions, owned.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    const bool accepted = move.isAccepted();
    QDragLeaveEvent leave;
    QApplication::sendEvent(target, &leave);
    return accepted;
}

bool dropOn(QWidget* target, QMimeData* data, const QPoint& position, Qt::DropActions actions,
            Qt::KeyboardModifiers modifiers)
{
    std::unique_ptr<QMimeData> owned(data);
    QDragEnterEvent enter(position, actions, owned.get(), Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(position, actions, owned.get(), Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &move);
    // The target has accepted the enter by now, so a refused move is followed by a leave to let it
    // clear up. After an accepted move the drop ends the drag and no leave is sent.
    if (!move.isAccepted()) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        return false;
    }
    QDropEvent drop(QPointF(position), actions, owned.get(), Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

void hoverEnter(QWidget* widget, const QPoint& position)
{
    // A null point means the centre, so 0,0 itself cannot be asked for; a 100 × 40 widget is
    // entered at 49,19.
    const QPoint local = position.isNull() ? widget->rect().center() : position;
    QTest::mouseMove(widget, local);
    // Sent besides the simulated move, so enter handlers run even if that move brings no enter
    // event.
    QEnterEvent enter(local, widget->mapTo(widget->window(), local), widget->mapToGlobal(local));
    QApplication::sendEvent(widget, &enter);
}

void hoverLeave(QWidget* widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

} // namespace HV::Testing
