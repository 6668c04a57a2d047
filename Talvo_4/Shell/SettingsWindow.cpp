#include "Talvo_4/Shell/SettingsWindow.h"

namespace SettingsWindow {

namespace {

QString& applicationSelection()
{
    static QString selection;
    return selection;
}

} // namespace

const HV::Environment::Key<HV::Binding<QString>> settingsPaneSelectionKey{
    "settingsPaneSelection", [](const QWidget*) { return HV::Binding<QString>::variable(&applicationSelection()); }};

} // namespace SettingsWindow
