// "talvo:" URLs of other programs, as the file intake reads them: the
// request, its preset (of the kit's presets), its query and what it names.
// Nothing is converted, asked or called back.

#include "fuzz/FuzzSupport.h"

// The processor names its preset by a forward declaration.
#include "TalvoKit/Presets/Preset.h"
#include "Talvo_4/FileIntake/AutomationURLProcessor.h"

#include "HVCore/Application/ApplicationState.h"
#include "HVCore/Application/HVCore.h"
#include "TalvoKit/Presets/PresetRegistry.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::prepare();
    // The kit's preset registry over the private folder of settings: its
    // standard presets are what "preset" names. The rest of the kit stays
    // closed (opening it lists FFmpeg's encoders, which runs a program).
    static const bool started = [] {
        HVCore::initialize(std::make_shared<BasicApplicationStateProvider>());
        PresetRegistry::shared();
        return true;
    }();
    (void)started;
    const QUrl url(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (const std::optional<AutomationURLProcessor> request = AutomationURLProcessor::fromURL(url)) {
        request->query();
        request->source();
        request->callbackURL();
        request->needsPermission();
        request->namedFiles();
    }
    return 0;
}
