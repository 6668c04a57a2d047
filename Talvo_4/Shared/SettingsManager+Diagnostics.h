#pragma once

#include "HVCore/Settings/ReflectablePreferences.h"

#include "TalvoKit/Values/RemoveAction.h"

#include <QString>
#include <QVariantMap>

class SettingsManager;

// The application's diagnostic texts about its settings: the summary that
// support reports carry and the settings of the state report. Each value is
// read where the code in force reads it: most kit settings in the kit's
// store, the few the kit reads on the application's store there, the
// custom FFmpeg in the kit's store and ExifTool in the application's.
// Main thread.
namespace SettingsDiagnostics {

// A fenced block: a line with the digest of our binaries' checksums, the
// settings that matter most for support, "-----", then every option of the
// options list that differs from its default. Ends without a newline.
QString shortenedLogString(SettingsManager& store);

// Every setting by its diagnostic label; the custom programs, the e-mail
// address and the concurrency limit are absent while unset.
QVariantMap dictionaryRepresentation(SettingsManager& store);

// "moveToTrash", "delete", "customMove(file:///…)".
QString removeActionText(const RemoveAction& action);

// The application's settings (SettingsManager::shared(), read at each
// call) as the core's state report lists them.
class Reflection final : public ReflectablePreferences
{
public:
    QVariantMap dictionaryRepresentation() const override;
};

} // namespace SettingsDiagnostics
