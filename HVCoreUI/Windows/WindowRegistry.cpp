/*
 * Tracks open windows by identifier, so that opening one a second time raises it instead of making
 * another. Factories and open windows are kept apart, and windows are held through QPointer: they
 * are deleted on closing, and the emptied pointer then means "not open". A group holds a list of
 * windows, each with the value it was made for, and a request is compared against those values.
 * Both ways of opening end in the same step that shows and raises the window.
 */
#include "HVCoreUI/Windows/WindowRegistry.h"

#include "HVCore/Logging/HVLog.h"

#include <typeinfo>
#include <utility>

namespace {

void present(QWidget* window)
{
    window->show();
    window->raise();
    // A panel that never takes the focus (a floating palette) stays out of
    // the activation, and so does the application.
    if (!window->testAttribute(Qt::WA_ShowWithoutActivating))
        window->activateWindow();
}

} // namespace

WindowRegistry& WindowRegistry::shared()
{
    static WindowRegistry registry;
    return registry;
}

WindowRegistry::Factory WindowRegistry::registerWindow(const QString& identifier, Factory factory)
{
    // take() yields an empty factory when none was registered. A null argument therefore only
    // removes the former factory.
    Factory previous = m_factories.take(identifier);
    if (factory)
        m_factories.insert(identifier, std::move(factory));
    return previous;
}

bool WindowRegistry::hasWindow(const QString& identifier) const
{
    return m_factories.contains(identifier);
}

QWidget* WindowRegistry::open(const QString& identifier)
{
    // The open window is looked up before the factory, so it can still be raised after its factory
    // was removed.
    if (QWidget* existing = window(identifier)) {
        present(existing);
        return existing;
    }
    const auto factory = m_factories.constFind(identifier);
    if (factory == m_factories.constEnd() || !*factory) {
        HVLog([&] { return QStringLiteral("No window is made for the identifier ") + identifier + QStringLiteral(" yet."); });
        return nullptr;
    }
    QWidget* made = (*factory)();
    if (made == nullptr)
        return nullptr;
    made->setAttribute(Qt::WA_DeleteOnClose);
    made->setProperty("hvWindowIdentifier", identifier);
    m_windows.insert(identifier, made);
    present(made);
    return made;
}

QWidget* WindowRegistry::window(const QString& identifier) const
{
    const QPointer<QWidget> open = m_windows.value(identifier);
    return open.data();
}

void WindowRegistry::close(const QString& identifier)
{
    if (QWidget* open = window(identifier))
        open->close();
}

bool WindowRegistry::registerGroup(const QString& identifier, Group group)
{
    const bool existed = m_groups.contains(identifier) && m_groups.value(identifier).make;
    if (!group.make) {
        // Only the factory is cleared. The entry stays, so groupWindows() still lists the windows
        // that are open; an unknown identifier gets no entry.
        if (m_groups.contains(identifier))
            m_groups[identifier].make = {};
        return existed;
    }
    // Windows already open stay in the group.
    group.windows = m_groups.value(identifier).windows;
    m_groups.insert(identifier, std::move(group));
    return existed;
}

bool WindowRegistry::hasWindowGroup(const QString& identifier) const
{
    const auto group = m_groups.constFind(identifier);
    return group != m_groups.constEnd() && group->make;
}

QWidget* WindowRegistry::openGroupWindow(const QString& identifier, const std::any& value)
{
    const auto found = m_groups.find(identifier);
    if (found == m_groups.end() || !found->make) {
        HVLog([&] { return QStringLiteral("No window group is made for the identifier ") + identifier + QStringLiteral(" yet."); });
        return nullptr;
    }
    Group& group = *found;
    // Windows deleted since the last opening have left null pointers. They are dropped before the
    // loop below, because present() dereferences what it is given.
    group.windows.removeIf([](const auto& entry) { return entry.first.isNull(); });
    for (const auto& [window, windowValue] : std::as_const(group.windows)) {
        // After a registration for another value type, older windows still hold values of the
        // former type. Comparing the types first skips them when a value of the new type arrives.
        if (windowValue.type() == value.type() && group.equal(windowValue, value)) {
            present(window);
            return window;
        }
    }
    QWidget* made = nullptr;
    try {
        // make casts the value to the registered optional type and throws std::bad_any_cast for
        // any other, such as an optional int given to a group registered for strings.
        made = group.make(value);
    } catch (const std::bad_any_cast&) {
        HVLog([&] { return QStringLiteral("The window group ") + identifier + QStringLiteral(" takes values of another type."); });
        return nullptr;
    }
    if (made == nullptr)
        return nullptr;
    made->setAttribute(Qt::WA_DeleteOnClose);
    made->setProperty("hvWindowIdentifier", identifier);
    group.windows.append({QPointer<QWidget>(made), value});
    present(made);
    return made;
}

QList<QWidget*> WindowRegistry::groupWindows(const QString& identifier) const
{
    QList<QWidget*> windows;
    for (const auto& entry : m_groups.value(identifier).windows) {
        if (entry.first)
            windows.append(entry.first.data());
    }
    return windows;
}
