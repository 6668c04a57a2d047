#pragma once

#include <QGuiApplication>
#include <QString>

namespace HV::Testing {

// Sets the application's display name (the product's name, which the
// windowed start-up sets) for the life of a test scope and puts the earlier
// one back.
class ScopedDisplayName final
{
public:
    explicit ScopedDisplayName(const QString& name) : m_previous(QGuiApplication::applicationDisplayName())
    {
        QGuiApplication::setApplicationDisplayName(name);
    }
    ~ScopedDisplayName() { QGuiApplication::setApplicationDisplayName(m_previous); }

    ScopedDisplayName(const ScopedDisplayName&) = delete;
    ScopedDisplayName& operator=(const ScopedDisplayName&) = delete;

private:
    QString m_previous;
};

} // namespace HV::Testing
