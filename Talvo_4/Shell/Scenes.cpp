/*
 * Names the application's windows and settings panes and, in declare(), registers them together
 * with pages the main window can present. The pane list is built by walking the ordered
 * identifiers and looking up a maker for each. The selected pane lives in one static value that
 * the settings window reaches through a getter and a setter. declare() has to run before a main
 * window enters a state that needs one of the registered pages.
 */
#include "Talvo_4/Shell/Scenes.h"

#include "Talvo_4/FileIntake/CustomDropOverlayView.h"
#include "Talvo_4/FileIntake/DropZonesWindow.h"
#include "Talvo_4/FileTools/CropView.h"
#include "Talvo_4/FileTools/TrimView.h"
#include "Talvo_4/Introduction/IntroView.h"
#include "Talvo_4/PresetsPane/PresetsSettingsPane.h"
#include "Talvo_4/SettingsPanes/BinariesSettingsPane.h"
#include "Talvo_4/SettingsPanes/CustomGroupsSettingsPane.h"
#include "Talvo_4/SettingsPanes/DestinationSettingsPane.h"
#include "Talvo_4/SettingsPanes/DropZonesSettingsPane.h"
#include "Talvo_4/SettingsPanes/GeneralSettingsPane.h"
#include "Talvo_4/SettingsPanes/GroupCustomizationsView.h"
#include "Talvo_4/SettingsPanes/SubtitlesSettingsPane.h"
#include "Talvo_4/Shared/PresentationState.h"
#include "Talvo_4/Shared/PresetPicker.h"
#include "Talvo_4/Shell/Acknowledgements.h"
#include "Talvo_4/Shell/MainWindow.h"


#include "HVCoreUI/Settings/PrivacySettingsPane.h"

#include <QDialog>
#include <QHash>
#include <QTextDocument>

#include <functional>
#include <memory>

namespace Scenes {

namespace {

// The value is created on first use and stays empty until a selection is set. Keeping it inside a
// function avoids depending on the order in which static objects of different source files are
// initialised.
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

// settingsPanes() returns its panes in this order, so moving an entry here moves its pane.
QStringList settingsPaneIdentifiers()
{
    return {QStringLiteral("com.halvard.talvo.general"),      QStringLiteral("com.halvard.talvo.destination"),
            QStringLiteral("com.halvard.talvo.subtitle"),     QStringLiteral("com.halvard.talvo.presets"),
            customGroupsSettingsPaneIdentifier,               dropZonesSettingsPaneIdentifier,
            PrivacySettingsPane::paneIdentifier,              QStringLiteral("com.halvard.talvo.binaries")};
}

// Returns a reference to the live value, so a caller that needs the former selection after a
// change must copy it first.
const std::optional<QString>& settingsSelection()
{
    return selection();
}

void setSettingsSelection(std::optional<QString> identifier)
{
    selection() = std::move(identifier);
}

SettingsView::Panes settingsPanes()
{
    // The pane of each identifier that has one so far.
    const QHash<QString, std::function<SettingsView::Pane()>> makers{
        {PrivacySettingsPane::paneIdentifier, [] { return std::make_shared<PrivacySettingsPane>(); }},
        {dropZonesSettingsPaneIdentifier, [] { return std::make_shared<DropZonesSettingsPane>(); }},
        {DestinationSettingsPane::paneIdentifier, [] { return std::make_shared<DestinationSettingsPane>(); }},
        {SubtitlesSettingsPane::paneIdentifier, [] { return std::make_shared<SubtitlesSettingsPane>(); }},
        {BinariesSettingsPane::paneIdentifier, [] { return std::make_shared<BinariesSettingsPane>(); }},
        {PresetsSettingsPane::paneIdentifier, [] { return std::make_shared<PresetsSettingsPane>(); }},
        {GeneralSettingsPane::paneIdentifier, [] { return std::make_shared<GeneralSettingsPane>(); }},
        {CustomGroupsSettingsPane::paneIdentifier, [] { return std::make_shared<CustomGroupsSettingsPane>(); }},
    };
    SettingsView::Panes panes;
    for (const QString& identifier : settingsPaneIdentifiers()) {
        // An identifier without a maker is passed over silently, so a pane whose own identifier
        // differs from the listed string by one letter would be absent with no error. The hash
        // serves only for lookup, as its iteration order is unspecified.
        if (const auto maker = makers.constFind(identifier); maker != makers.constEnd())
            panes.append((*maker)());
    }
    return panes;
}

void declare()
{
    MainWindow::registerScene();
    // The panes are made once, here, while the selection is handed over as two functions, so a
    // read through them sees the current value.
    SettingsWindow::declare(settingsPanes(), SettingsView::Selection(&settingsSelection, &setSettingsSelection));
    AboutWindow::declare(std::nullopt, std::shared_ptr<const QTextDocument>(Acknowledgements::document()));
    HelpBookWindow::declare();
    CrashReporterWindow::registerScene();
    SupportWindow::registerScene();
    // The preset menu's "Manage Presets..." shows the presets pane.
    PresetPicker::setManagementViewFactory(&PresetsSettingsPane::makeStandaloneView);
    // The main window's content refuses a state without a page, so trimming, the introduction and
    // cropping depend on the factories set in this function.
    PresentationPages::setFactory(PresentationState::Kind::trim, &TrimView::makePage);
    // The introduction carries no file or URLs, so its factory ignores the state.
    PresentationPages::setFactory(PresentationState::Kind::intro,
                                  [](const PresentationState&, QWidget* parent) { return new IntroView(parent); });
    // The page of files dropped on "Drop here to customize", and the
    // floating drop-zones panel.
    CustomDropOverlayView::registerPage();
    DropZonesWindow::registerScene();
    PresentationPages::setFactory(PresentationState::Kind::crop, &CropView::make);
    // A group's customization popup edits its customizations too.
    GroupCustomizationsView::install();
}

} // namespace Scenes
