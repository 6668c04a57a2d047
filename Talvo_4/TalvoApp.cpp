#include "Talvo_4/TalvoApp.h"

#include "Talvo_4/Platform/InstanceLock.h"

#include "TalvoKit/TalvoKit.h"

#include "HVCore/ApplicationState.h"
#include "HVCore/HVBundle.h"
#include "HVCore/HVCore.h"
#include "HVCore/HVLocalizationCenter.h"
#include "HVCore/HVLog.h"
#include "HVCore/TemporaryDirectoryManager.h"

#include <QThread>

void TalvoApp::start()
{
    HVCore::initialize(std::make_shared<BasicApplicationStateProvider>());
    HVLocalizationCenter::shared().registerBundle(HVBundle::main(), QStringLiteral("com.halvard.talvo"));
    TalvoKit::initialize(false);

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
