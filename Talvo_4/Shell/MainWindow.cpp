#include "Talvo_4/Shell/MainWindow.h"

#include "Talvo_4/FileIntake/DropZonesWindow.h"
#include "Talvo_4/Shell/AppDelegate.h"
#include "Talvo_4/Shell/MainMenu.h"
#include "Talvo_4/Shell/MainWindowContentView+Banners.h"
#include "Talvo_4/Shell/MainWindowContentView.h"

#include "TalvoKit/Queue/ConversionQueue.h"

#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Errors/ErrorAlert.h"
#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/Windows/WindowRegistry.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QCloseEvent>
#include <QToolBar>
#include <QVBoxLayout>

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), m_errorManager(&ErrorManager::shared())
{
    setObjectName(windowIdentifier);
    setWindowTitle(Localized(QStringLiteral("Talvo"), HVBundle::main()));
    setAttribute(Qt::WA_DeleteOnClose);
    // The content: the queue, its empty view or an editor, the status bar
    // and the answers to the kit's questions.
    m_content = new MainWindowContentView(this);
    setCentralWidget(m_content);
    // The toolbar holds the banners of a scheduled start and of files being
    // read; each takes room only while it shows.
    auto* toolbar = addToolBar(Localized(QStringLiteral("Toolbar"), HVBundle::main()));
    toolbar->setObjectName(QStringLiteral("MainWindowToolbar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->addWidget(new ScheduledBanner(toolbar));
    toolbar->addWidget(new LoadingBanner(ConversionQueue::shared().batchProcessor(), toolbar));
    resize(760, 520);
    HV::Environment::set<ErrorManager*>(this, HV::Environment::errorManagerKey, m_errorManager);
    HV::errorAlert(this, m_errorManager);
    MainMenu::install(this);
}

void MainWindow::registerScene()
{
    WindowRegistry::shared().registerWindow(windowIdentifier, [] { return new MainWindow(); });
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (AppDelegate* delegate = AppDelegate::shared())
        delegate->setDidShowMainWindow();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // With the drop-zones panel open the application goes on without the
    // window; a later launch or "Show Main Window" shows it again.
    AppDelegate* delegate = AppDelegate::shared();
    if (DropZonesWindow::isVisible() || !delegate) {
        event->accept();
        return;
    }
    event->ignore();
    if (delegate->isQuitting())
        return;
    delegate->requestQuit(true);
}
