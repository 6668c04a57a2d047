#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QObject;
class QWidget;

// The window lines of the application-state report's "Window List": one
// per visible top-level widget, the active window first, then the others
// in the order the application keeps its windows (X11 tells a client
// nothing of the stacking order):
//
//     <window> [<controller or "nil"> / <content or "nil">] - <title>
//
// The window's controller is the object that owns it without being a
// widget (its non-widget parent), its content the central widget of a main
// window or the widget of a scroll area, else the first widget of its
// layout. Each is described as Qt's debug output describes it:
// ClassName(0x..., name = "objectName"). The report puts a tab before each
// line. A GUI program's state provider returns these from
// BasicApplicationStateProvider::windowDescriptions(). Main thread.
namespace HV {

QStringList windowDescriptions();
// The lines of the given windows, in their order.
QStringList windowDescriptions(const QList<QWidget*>& windows);
// The description of one object ("nil" for none).
QString objectDescription(const QObject* object);

} // namespace HV
