// A program the kit's tests start as a child process: it opens the kit the
// way the conversion helper does, read-only, then changes one kit setting
// (the key and text given as its arguments) and lives past the mirror's
// wait before it ends. Settings go where XDG_CONFIG_HOME points.

#include "TalvoKit/TalvoKit.h"

#include "HVCore/Application/HVCore.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QCoreApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3)
        return 2;
    HVCore::initialize(std::make_shared<BasicApplicationStateProvider>());
    TalvoKit::initialize(true);
    SettingsManager::talvoKit().storeObject(arguments[2], arguments[1]);
    QTimer::singleShot(800, &application, &QCoreApplication::quit);
    return application.exec();
}
