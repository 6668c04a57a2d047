/*
 * Binds the views' pane selection to Scenes' single optional, ignoring the asking widget; an empty
 * string stands for none, translated in both directions here.
 */
#include "Talvo_4/Shell/SettingsWindow.h"

namespace SettingsWindow {

const HV::Environment::Key<HV::Binding<QString>> settingsPaneSelectionKey{
    "settingsPaneSelection", [](const QWidget*) {
        return HV::Binding<QString>(
            [] { return Scenes::settingsSelection().value_or(QString()); },
            [](const QString& identifier) {
                Scenes::setSettingsSelection(identifier.isEmpty() ? std::nullopt : std::optional<QString>(identifier));
            });
    }};

} // namespace SettingsWindow
