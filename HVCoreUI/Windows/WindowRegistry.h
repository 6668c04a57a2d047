#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <any>
#include <functional>
#include <optional>

// Opens windows by identifier ("com.halvard.Talvo.settings"): one window
// for each identifier, raised and activated when it is already open (a
// window shown without activating, Qt::WA_ShowWithoutActivating, is only
// raised). A
// window is made by the factory registered for its identifier; the issue
// that builds a window registers its factory, and until one is registered
// an opening logs that the window does not exist yet and shows nothing.
//
// A window group ("help.book.window") holds any number of windows, each made
// for a value (absent for a window opened without one): opening the group
// with a value equal to an open window's raises that window, any other value
// makes a new window. The registry restores no window at the next launch;
// a group that brings its windows back stores them itself.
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

    // The group's factory for values of one type (it is handed the value,
    // or nothing for a window opened without one); returns whether a factory
    // was registered before. Null removes the factory.
    template<typename Value>
    bool registerWindowGroup(const QString& identifier, std::function<QWidget*(const std::optional<Value>&)> factory)
    {
        if (!factory)
            return registerGroup(identifier, {});
        Group group;
        group.make = [factory](const std::any& value) {
            return factory(std::any_cast<const std::optional<Value>&>(value));
        };
        group.equal = [](const std::any& left, const std::any& right) {
            return std::any_cast<const std::optional<Value>&>(left) == std::any_cast<const std::optional<Value>&>(right);
        };
        return registerGroup(identifier, std::move(group));
    }
    bool hasWindowGroup(const QString& identifier) const;

    // Raises the group's open window for an equal value, or makes one; returns
    // it, or null when the group has no factory (or one for another type).
    template<typename Value>
    QWidget* openGroup(const QString& identifier, const std::optional<Value>& value)
    {
        return openGroupWindow(identifier, std::any(value));
    }
    // The group's open windows, in the order they were made.
    QList<QWidget*> groupWindows(const QString& identifier) const;

private:
    struct Group final
    {
        std::function<QWidget*(const std::any&)> make;
        std::function<bool(const std::any&, const std::any&)> equal;
        QList<std::pair<QPointer<QWidget>, std::any>> windows;
    };

    bool registerGroup(const QString& identifier, Group group);
    QWidget* openGroupWindow(const QString& identifier, const std::any& value);

    QHash<QString, Factory> m_factories;
    QHash<QString, Group> m_groups;
    QHash<QString, QPointer<QWidget>> m_windows;
};
