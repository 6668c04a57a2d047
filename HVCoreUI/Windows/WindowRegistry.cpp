#include "HVCoreUI/Windows/WindowRegistry.h"

#include "HVCore/Logging/HVLog.h"

#include <utility>

WindowRegistry& WindowRegistry::shared()
{
    static WindowRegistry registry;
    return registry;
}

WindowRegistry::Factory WindowRegistry::registerWindow(const QString& identifier, Factory factory)
{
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
    if (QWidget* existing = window(identifier)) {
        existing->show();
        existing->raise();
        existing->activateWindow();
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
    made->show();
    made->raise();
    made->activateWindow();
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
