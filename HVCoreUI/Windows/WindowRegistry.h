#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

// Opens windows by identifier ("com.halvard.Talvo.settings"): one window
// for each identifier, raised and activated when it is already open. A
// window is made by the factory registered for its identifier; the issue
// that builds a window registers its factory, and until one is registered
// an opening logs that the window does not exist yet and shows nothing.
// Main thread.
class WindowRegistry final
{
public:
    using Factory = std::function<QWidget*()>;

    static WindowRegistry& shared();

    // Replaces the identifier's factory; returns the one it replaced.
    Factory registerWindow(const QString& identifier, Factory factory);
    bool hasWindow(const QString& identifier) const;

    // Shows the identifier's window, making it when it is not open; returns
    // it, or null when no factory is registered.
    QWidget* open(const QString& identifier);
    // The open window of the identifier, if any.
    QWidget* window(const QString& identifier) const;
    // Closes the identifier's window when it is open.
    void close(const QString& identifier);

private:
    QHash<QString, Factory> m_factories;
    QHash<QString, QPointer<QWidget>> m_windows;
};
