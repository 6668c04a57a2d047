#include "Talvo_4/Shell/MainWindow.h"

#include "Talvo_4/FileIntake/DropZonesPanel.h"
#include "Talvo_4/FileIntake/DropZonesWindow.h"
#include "Talvo_4/Shell/AppDelegate.h"
#include "Talvo_4/Shell/MainMenu.h"
#include "Talvo_4/Shell/MainWindowContentView+Banners.h"
#include "Talvo_4/Shell/MainWindowContentView.h"

#include "TalvoKit/Queue/ConversionQueue.h"

#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Errors/ErrorAlert.h"
#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/Windows/ScreenFitting.h"
#include "HVCoreUI/Windows/WindowRegistry.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Settings/SettingsManager.h"

#include <algorithm>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const SettingsManager::TypedKey<std::optional<QString>>& frameKey()
{
    static const SettingsManager::TypedKey<std::optional<QString>> key(MainWindow::frameAutosaveName, std::nullopt);
    return key;
}

} // namespace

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
    // The primary screen first: the window without a saved frame opens there.
    QList<QRect> screens;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        screens.append(primary->availableGeometry());
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            screens.append(screen->availableGeometry());
    }
    const std::optional<QString> saved = SettingsManager::shared().value(frameKey());
    const QRect frame = initialFrame(saved, screens, minimumSizeHint().expandedTo(minimumSize()),
                                     MainWindowContentView::preferredSizeFor(m_content->presentationState()));
    resize(frame.size());
    move(frame.topLeft());
    // The frame is written once it has settled.
    m_frameSaving.setSingleShot(true);
    m_frameSaving.setInterval(500);
    connect(&m_frameSaving, &QTimer::timeout, this, &MainWindow::saveFrame);
    HV::Environment::set<ErrorManager*>(this, HV::Environment::errorManagerKey, m_errorManager);
    HV::errorAlert(this, m_errorManager);
    MainMenu::install(this);
    // Sheets over a small screen (the split editor asks for 1200 × 600)
    // fit it; the application's start has every window fit its screen.
    HV::keepDialogsOnScreen();
}

QRect MainWindow::initialFrame(const std::optional<QString>& saved, const QList<QRect>& screens, const QSize& minimum,
                               const QSize& preferred)
{
    if (saved) {
        const QStringList parts = saved->split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QList<int> numbers;
        for (const QString& part : parts) {
            bool ok = false;
            numbers.append(part.toInt(&ok));
            if (!ok)
                numbers.clear();
            if (!ok)
                break;
        }
        if (numbers.size() == 4) {
            const QRect frame(numbers[0], numbers[1], numbers[2], numbers[3]);
            const bool fits = std::any_of(screens.begin(), screens.end(),
                                          [&](const QRect& screen) { return screen.contains(frame); });
            if (fits && frame.width() >= minimum.width() && frame.height() >= minimum.height())
                return frame;
        }
    }
    // As large as the content prefers, as far as the screen's free area goes.
    QSize size = standardSize.expandedTo(preferred);
    if (!screens.isEmpty())
        size = size.boundedTo(screens.constFirst().size());
    QRect frame(QPoint(), size.expandedTo(minimum));
    if (!screens.isEmpty())
        frame.moveCenter(screens.constFirst().center());
    return frame;
}

QString MainWindow::frameText(const QRect& frame)
{
    return QStringLiteral("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

void MainWindow::saveFrame()
{
    // Where the frame lies (title bar included, as move() places it) and
    // the size of the content (as resize() takes it): saving the content's
    // place would open the window lower by the title bar at every start.
    if (isVisible() && !isMinimized() && !isMaximized() && !isFullScreen())
        SettingsManager::shared().setValue(frameKey(), std::optional<QString>(frameText(QRect(pos(), size()))));
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (isVisible())
        m_frameSaving.start();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (isVisible())
        m_frameSaving.start();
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
    // The drop-zones panel floats over the window: one restored at start
    // opens before it (and one open while an earlier window closed stayed),
    // and stands in front of this window from now on.
    if (!event->spontaneous()) {
        if (DropZonesPanel* panel = DropZonesWindow::panel())
            panel->floatOver(this);
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    saveFrame();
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
