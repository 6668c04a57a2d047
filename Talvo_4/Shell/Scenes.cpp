#include "Talvo_4/Shell/Scenes.h"

#include "Talvo_4/QueueViews/PresetManagementEditor.h"
#include "Talvo_4/QueueViews/PresetPicker.h"
#include "Talvo_4/Shell/MainWindow.h"

#include <QDialog>

namespace Scenes {

namespace {

std::optional<QString>& selection()
{
    static std::optional<QString> value;
    return value;
}

} // namespace

QStringList windowIdentifiers()
{
    return {MainWindow::windowIdentifier, settingsWindowIdentifier,      supportWindowIdentifier,
            aboutWindowIdentifier,        crashReporterWindowIdentifier, helpBookWindowIdentifier};
}

QStringList settingsPaneIdentifiers()
{
    return {QStringLiteral("com.halvard.talvo.general"),      QStringLiteral("com.halvard.talvo.destination"),
            QStringLiteral("com.halvard.talvo.subtitles"),    QStringLiteral("com.halvard.talvo.presets"),
            QStringLiteral("com.halvard.talvo.custom.groups"), dropZonesSettingsPaneIdentifier,
            QStringLiteral("com.halvard.talvo.privacy"),      QStringLiteral("com.halvard.talvo.binaries")};
}

const std::optional<QString>& settingsSelection()
{
    return selection();
}

void setSettingsSelection(std::optional<QString> identifier)
{
    selection() = std::move(identifier);
}

void declare()
{
    MainWindow::registerScene();
    // The preset menu's "Manage Presets..." shows the selected preset's
    // editor until the presets pane exists.
    PresetPicker::setManagementViewFactory(&PresetManagementEditor::make);
}

} // namespace Scenes
