#include "HVCoreUI/Windows/ScreenFitting.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace HV {

namespace {

// Fits each dialog as it is about to show: the show event comes before the
// window reaches the window system.
class DialogScreenFitter final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow())
            return false;
        const QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : dialog;
        // Only a dialog larger than the screen is touched.
        const QScreen* screen = owner->screen();
        if (!screen)
            return false;
        const QSize room = screen->availableGeometry().size();
        const QSize asked = dialog->size().expandedTo(dialog->minimumSize());
        if (asked.width() > room.width() || asked.height() > room.height())
            fitToArea(dialog, screen->availableGeometry());
        return false;
    }
};

} // namespace

void fitToArea(QWidget* window, const QRect& area)
{
    if (!window || area.isEmpty())
        return;
    // The frame (the title bar of a decorated window) needs room too; a
    // window not yet on screen has the decorations of the one it belongs
    // to.
    const auto decorationsOf = [](const QWidget* decorated) {
        return (decorated->frameGeometry().size() - decorated->geometry().size()).expandedTo(QSize(0, 0));
    };
    QSize decorations = decorationsOf(window);
    if (window->parentWidget())
        decorations = decorations.expandedTo(decorationsOf(window->parentWidget()->window()));
    const QSize room = area.size() - decorations;
    if (window->minimumWidth() > room.width() || window->minimumHeight() > room.height())
        window->setMinimumSize(window->minimumSize().boundedTo(room));
    const QSize fitted = window->size().boundedTo(room);
    if (fitted != window->size())
        window->resize(fitted);
    QRect frame(window->pos(), window->size() + decorations);
    if (area.contains(frame))
        return;
    frame.moveLeft(qBound(area.left(), frame.left(), area.right() - frame.width() + 1));
    frame.moveTop(qBound(area.top(), frame.top(), area.bottom() - frame.height() + 1));
    window->move(frame.topLeft());
}

void keepDialogsOnScreen()
{
    static DialogScreenFitter* fitter = nullptr;
    if (fitter || !qApp)
        return;
    fitter = new DialogScreenFitter(qApp);
    qApp->installEventFilter(fitter);
}

} // namespace HV
