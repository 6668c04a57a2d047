#include "Talvo_4/TalvoApp.h"

#include "Talvo_4/Platform/InstanceLock.h"

#include "Spawnery/Spawnery.h"
#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/PresetRegistry.h"

#include "HVCore/ApplicationState.h"
#include "HVCore/HVBundle.h"
#include "HVCore/HVCore.h"
#include "HVCore/HVLocalizationCenter.h"
#include "HVCore/HVLog.h"
#include "HVCore/SettingsManager.h"
#include "HVCore/TemporaryDirectoryManager.h"

#include <QThread>

namespace {

// Stand-in for the media kit's own entry until it lands: the runner reads
// the kit's FFmpeg path, the kit's texts are registered and the preset
// registry is loaded.
void initializeMediaKit()
{
    Spawnery::initialize(SettingsManager::talvoKit());
    HVLocalizationCenter::shared().registerBundle(HV::Bundle::talvoKit(), QStringLiteral("com.halvard.talvokit"));
    PresetRegistry::shared();
}

} // namespace

void TalvoApp::start()
{
    HVCore::initialize(std::make_shared<BasicApplicationStateProvider>());
    HVLocalizationCenter::shared().registerBundle(HVBundle::main(), QStringLiteral("com.halvard.talvo"));
    initializeMediaKit();

    // The clean-up runs beside the main thread; it is not waited for.
    const bool isOnlyInstance = InstanceLock::acquire(TemporaryDirectoryManager::temporaryDirectoryPath()
                                                      + QStringLiteral(".lock"));
    if (isOnlyInstance) {
        QThread* cleanUp = QThread::create([] { TemporaryDirectoryManager::cleanTemporaryDirectory(); });
        QObject::connect(cleanUp, &QThread::finished, cleanUp, &QObject::deleteLater);
        cleanUp->start();
    } else {
        HVLog("Another instance is running; the temporary folder is left as it is.");
    }
}
