/*
 * Supplies the GIF tests with a ready payload and with a scoped change of the low-power setting,
 * so that a test names just the values it is about.
 */
#pragma once

#include "TalvoKit/Arguments/Helper/GIFEncoderArguments.h"

#include "HVCore/Settings/SettingsManager.h"

#include <QDir>
#include <QString>
#include <QUrl>

#include <optional>

// A GIF payload for a source in 640 × 480, the GIF 320 × 240 at 10 fps.
inline GIFEncoderArguments gifArguments(const QString& input, const QString& output, const QString& workFolder,
                                        std::optional<Crop> crop = std::nullopt,
                                        std::optional<TimeRange> timeRange = std::nullopt, qint64 trackIndex = 0,
                                        qint64 width = 320, qint64 height = 240)
{
    // The track index goes first here, though it is a late, defaulted parameter above. The 10 is
    // the rate that returns as fps=10 in the expected filter chains.
    return GIFEncoderArguments(trackIndex, width, height, 10, 0, Resolution(640, 480), crop, timeRange,
                               QUrl::fromLocalFile(input), QUrl::fromLocalFile(output),
                               QUrl::fromLocalFile(workFolder));
}

// The kit's low-power switch for a test scope; the stored value comes back.
class ScopedKitLowPowerMode final
{
public:
    // The old value is read in the initializer list, which runs before the body overwrites it.
    explicit ScopedKitLowPowerMode(bool on)
        : m_previous(SettingsManager::talvoKit().storedObject(QStringLiteral("HVLowPowerMode")))
    {
        SettingsManager::talvoKit().storeObject(on, QStringLiteral("HVLowPowerMode"));
    }
    ~ScopedKitLowPowerMode() { SettingsManager::talvoKit().storeObject(m_previous, QStringLiteral("HVLowPowerMode")); }
    // A copy would write the old value back a second time, when its own life ends.
    ScopedKitLowPowerMode(const ScopedKitLowPowerMode&) = delete;
    ScopedKitLowPowerMode& operator=(const ScopedKitLowPowerMode&) = delete;

private:
    QVariant m_previous;
};
