// Opens the editor of one preset of the kit's registry, chosen by its
// identifier, in a form window; with a second argument it writes the
// window's screenshot to that PNG file and ends. Without arguments it lists
// the presets' identifiers and names. The registry is opened read-only.
//
//   TalvoUIKitEditorHarness <identifier> [<screenshot.png>]

#include "EditorHarness.h"

#include "TalvoUIKit/TalvoUIKit.h"

#include "TalvoKit/Presets/Preset.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/TalvoKit.h"

#include "HVCoreUI/HVCoreUI.h"
#include "HVCoreUI/tests/support/Screenshots.h"
#include "HVCoreUI/tests/support/UITestMain.h"

#include "HVCore/Application/ApplicationState.h"
#include "HVCore/Application/HVCore.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char** argv)
{
    // A screenshot is taken offscreen unless a display is asked for.
    if (argc >= 3)
        HV::Testing::prepareDisplayEnvironment();
    QApplication application(argc, argv);
    HV::Testing::prepareApplication(application);
    const QStringList arguments = application.arguments();
    HVCore::initialize(std::make_shared<BasicApplicationStateProvider>());
    HVCoreUI::initialize();
    TalvoKit::initialize(true);
    TalvoUIKit::initialize();

    QTextStream out(stdout);
    PresetRegistry& registry = PresetRegistry::shared();
    if (arguments.size() < 2) {
        for (const Preset* preset : registry.availablePresets())
            out << preset->id() << '\t' << preset->name() << '\n';
        return 0;
    }
    EditorHarness* window = EditorHarness::open(registry, arguments[1]);
    if (!window) {
        QTextStream(stderr) << "No preset has the identifier " << arguments[1] << ".\n";
        return 1;
    }
    window->resize(480, window->sizeHint().height());
    window->show();
    if (arguments.size() < 3)
        return application.exec();
    QCoreApplication::processEvents();
    const QFileInfo target(arguments[2]);
    HV::Testing::setScreenshotFolder(target.absolutePath());
    HV::Testing::saveScreenshot(window, target.completeBaseName());
    delete window;
    return 0;
}
