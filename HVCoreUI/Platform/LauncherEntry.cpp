/*
 * Broadcasts the application's progress as a signal on the session bus, for launchers that listen;
 * without a bus it does nothing.
 */
#include "HVCoreUI/Platform/LauncherEntry.h"

#include "HVCoreUI/Platform/DesktopEntry.h"
#include "HVCoreUI/Platform/SessionBus.h"

#include <QDBusMessage>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace HV::LauncherEntry {

void update(double progress, bool progressVisible)
{
    const QDBusConnection bus = SessionBus::connection();
    if (!bus.isConnected())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/com/halvard/LauncherEntry"),
                                                     QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                     QStringLiteral("Update"));
    // NaN needs its own check, since std::clamp would let it through: its comparisons with NaN are
    // false. Otherwise 1.7 becomes 1.0 and -0.2 becomes 0.0.
    const double shown = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
    signal.setArguments({DesktopEntry::applicationURI(),
                         QVariantMap{{QStringLiteral("progress"), shown},
                                     {QStringLiteral("progress-visible"), progressVisible}}});
    bus.send(signal);
}

} // namespace HV::LauncherEntry
