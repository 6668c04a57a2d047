#pragma once

#include <QByteArray>
#include <QRect>

namespace HV::Testing {

// A smaller screen for a scope, under an X display: the root window's work
// area (_NET_WORKAREA, which a desktop's panels set and Qt takes as the
// screen's available geometry) set to `area`, as on a 1920 × 1080 screen
// at a scale of 2 (960 × 540). The work area the display had comes back at
// the end of the scope. Elsewhere than under xcb it does nothing
// (isActive() is false).
class ScopedWorkArea final
{
public:
    explicit ScopedWorkArea(const QRect& area);
    ~ScopedWorkArea();

    ScopedWorkArea(const ScopedWorkArea&) = delete;
    ScopedWorkArea& operator=(const ScopedWorkArea&) = delete;

    // Whether the primary screen's available geometry is the area now.
    bool isActive() const { return m_active; }

private:
    bool m_active = false;
    bool m_hadWorkArea = false;
    QByteArray m_previous;
};

} // namespace HV::Testing
