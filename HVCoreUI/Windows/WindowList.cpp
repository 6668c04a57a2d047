/*
 * Turns windows into one line of text apiece. The overload without arguments gathers the visible
 * top-level widgets, puts the active one first and passes them to the overload that takes a list,
 * which formats an entry from the window, its controller, its content and its title. Nothing is
 * cached, so a call describes the widgets as they are at that moment.
 */
#include "HVCoreUI/Windows/WindowList.h"

#include <QApplication>
#include <QDebug>
#include <QHash>
#include <QLayout>
#include <QMainWindow>
#include <QScrollArea>
#include <QWidget>
#include <QWindow>

namespace HV {

namespace {

const QObject* controllerOf(const QWidget* window)
{
    const QObject* owner = window->parent();
    return owner != nullptr && !owner->isWidgetType() ? owner : nullptr;
}

const QWidget* contentOf(const QWidget* window)
{
    if (const auto* mainWindow = qobject_cast<const QMainWindow*>(window))
        return mainWindow->centralWidget();
    if (const auto* scrollArea = qobject_cast<const QScrollArea*>(window))
        return scrollArea->widget();
    if (const QLayout* layout = window->layout()) {
        // A layout item can also be a spacer or a nested layout, for which widget() is null. Those
        // are passed over, and nested layouts are not searched.
        for (int index = 0; index < layout->count(); ++index) {
            if (const QWidget* widget = layout->itemAt(index)->widget())
                return widget;
        }
    }
    return nullptr;
}

} // namespace

QString objectDescription(const QObject* object)
{
    if (object == nullptr)
        return QStringLiteral("nil");
    QString text;
    QDebug(&text).nospace() << object;
    return text;
}

QStringList windowDescriptions(const QList<QWidget*>& windows)
{
    QStringList lines;
    for (const QWidget* window : windows) {
        lines.append(objectDescription(window) + QStringLiteral(" [") + objectDescription(controllerOf(window))
                     + QStringLiteral(" / ") + objectDescription(contentOf(window)) + QStringLiteral("] - ")
                     + window->windowTitle());
    }
    return lines;
}

QStringList windowDescriptions()
{
    // The widgets of the application's windows, in the order the
    // application keeps its windows.
    QHash<const QWindow*, QWidget*> widgets;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // Without a native window handle a widget could not be matched to a QWindow in the loop
        // below.
        if (widget->isVisible() && widget->isWindow() && widget->windowHandle() != nullptr)
            widgets.insert(widget->windowHandle(), widget);
    }
    QList<QWidget*> windows;
    QWidget* active = QApplication::activeWindow();
    // An active window that failed the filter above is left out. One that passed is skipped by the
    // loop below, so it is listed once.
    if (active != nullptr && widgets.values().contains(active))
        windows.append(active);
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
        QWidget* widget = widgets.value(window);
        if (widget != nullptr && widget != active)
            windows.append(widget);
    }
    return windowDescriptions(windows);
}

} // namespace HV
