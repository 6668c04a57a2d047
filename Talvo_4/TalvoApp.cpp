/*
 * Starts the libraries in two stages, clears the temporary folder on a thread of its own, and ends
 * the media kit through a coroutine.
 */
#include "Talvo_4/TalvoApp.h"

#include "Talvo_4/Platform/InstanceLock.h"

#include "TalvoKit/TalvoKit.h"

#include "HVCore/Application/ApplicationState.h"
#include "HVCore/Application/HVCore.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/HVLocalizationCenter.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

#include <QThread>

void TalvoApp::startCore()
{
    HVCore::initialize(std::make_shared<BasicApplicationStateProvider>());
    HVLocalizationCenter::shared().registerBundle(HVBundle::main(), QStringLiteral("com.halvard.talvo"));
}

void TalvoApp::start()
{
    TalvoKit::initialize(false);

    // The clean-up runs beside the main thread; it is not waited for.
    const bool isOnlyInstance = InstanceLock::acquire(TemporaryDirectoryManager::temporaryDirectoryPath()
                                                      + QStringLiteral(".lock"));
    if (isOnlyInstance) {
        QThread* cleanUp = QThread::create([] { TemporaryDirectoryManager::cleanTemporaryDirectory(); });
        // The thread object has no parent, so it must delete itself. The connection is made before
        // start(), so that even a clean-up that ends at once is noticed.
        QObject::connect(cleanUp, &QThread::finished, cleanUp, &QObject::deleteLater);
        cleanUp->start();
    } else {
        HVLog("Another instance is running; the temporary folder is left as it is.");
    }
}

QCoro::Task<> TalvoApp::shutDown()
{
    // The local keeps the task alive in the coroutine's frame while it is awaited.
    auto ending = TalvoKit::shutDown();
    co_await ending;
}
