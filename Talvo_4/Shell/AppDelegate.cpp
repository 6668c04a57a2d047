#include "Talvo_4/Shell/AppDelegate.h"

#include "Talvo_4/FileIntake/FileProcessor.h"
#include "Talvo_4/Platform/ChildProcesses.h"
#include "Talvo_4/Shell/MainWindow.h"
#include "Talvo_4/Shell/MainWindowContentView.h"
#include "Talvo_4/Shell/TalvoApp.h"

#include "TalvoKit/Arguments/Helper/HelperService.h"
#include "TalvoKit/Conversion/Conversion.h"

#include "Spawnery/Spawnery.h"
#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"

#include "HVCoreUI/Windows/AlertButtons.h"
#include "HVCoreUI/Windows/WindowList.h"
#include "HVCoreUI/Windows/WindowRegistry.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <QCoroSignal>
#include <QCoroTimer>

#include <csignal>

namespace {

AppDelegate* s_shared = nullptr;

QCoro::Task<> pause(int milliseconds);

// What this process still runs once the kit has ended its own children (a
// file being read, a thumbnail being made) would be ended by the kernel as
// the process exits, and could still be on its way out afterwards: each is
// stopped now (the child alone, as the kernel would) and the exit waits,
// briefly, until it has ended.
QCoro::Task<> endRemainingChildren()
{
    const QList<pid_t> children = ChildProcesses::running();
    if (children.isEmpty())
        co_return;
    HVLog([&] { return QStringLiteral("Stopping %1 programs still running.").arg(children.size()); });
    for (const pid_t child : children)
        ::kill(child, SIGKILL);
    QElapsedTimer elapsed;
    elapsed.start();
    while (!ChildProcesses::running().isEmpty() && elapsed.elapsed() < 5000) {
        auto waiting = pause(20);
        co_await waiting;
    }
}

// The kit's long-lived children end before the event loop stops, then
// whatever else still runs; no child outlives the window.
QCoro::Task<> endApplication(int status)
{
    auto ending = TalvoApp::shutDown();
    co_await ending;
    auto stopping = endRemainingChildren();
    co_await stopping;
    QCoreApplication::exit(status);
}

AppDelegate::Exit& exitHook()
{
    static AppDelegate::Exit hook = [](int status) {
        QCoro::Task<> ending = endApplication(status);
        Q_UNUSED(ending);
    };
    return hook;
}

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

// A conversion that has started and not ended: running, paused, writing its
// metadata, or waiting in its task queue; also one told to stop whose
// program has not ended yet (a signalled child can take its time to go, and
// none is to outlive the window).
bool isUnfinished(const Conversion& conversion)
{
    if (conversion.task().hasChild())
        return true;
    const Conversion::State state = conversion.state();
    if (state == Conversion::State::finished)
        return false;
    if (state != Conversion::State::waitingToStart)
        return true;
    const Spawnery::State task = conversion.task().state();
    return task == Spawnery::State::queued || task == Spawnery::State::running || task == Spawnery::State::paused;
}

bool anyUnfinished()
{
    const QList<std::shared_ptr<Conversion>> conversions = AppDelegate::currentConversions();
    return std::any_of(conversions.cbegin(), conversions.cend(),
                       [](const std::shared_ptr<Conversion>& conversion) { return isUnfinished(*conversion); });
}

QCoro::Task<> pause(int milliseconds)
{
    // Not an awaited QTimer::timeout: Qt hands a private signal's argument
    // over as a null reference, which the undefined-behaviour checks report.
    auto waiting = QCoro::sleepFor(std::chrono::milliseconds(milliseconds));
    co_await waiting;
}

// Waits until every conversion of the queue has ended, at most the time.
QCoro::Task<bool> waitForConversions(int milliseconds)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (anyUnfinished()) {
        if (elapsed.elapsed() > milliseconds)
            co_return false;
        auto waiting = pause(50);
        co_await waiting;
    }
    co_return true;
}

} // namespace

AppDelegate::AppDelegate()
{
    s_shared = this;
}

AppDelegate::~AppDelegate()
{
    if (s_shared == this)
        s_shared = nullptr;
}

AppDelegate* AppDelegate::shared()
{
    return s_shared;
}

AppDelegate::Exit AppDelegate::setExit(Exit exit)
{
    return std::exchange(exitHook(), std::move(exit));
}

void AppDelegate::openURLs(const QList<QUrl>& urls)
{
    // Files handed over are to be seen: the window leaves any other page.
    MainWindowContentView::showQueueEverywhere();
    FileProcessor::shared().processURLs(urls);
}

void AppDelegate::applicationDidFinishLaunching()
{
    if (m_didShowMainWindow)
        return;
    HVLog("It appears that we've finished launching, but the main window hasn't been displayed yet.");
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        HVLog([&] {
            return QStringLiteral("Closing window: ") + HV::objectDescription(window) + QStringLiteral(" [")
                + window->windowTitle() + QStringLiteral("]");
        });
        window->close();
    }
    HVLog("Opening main window...");
    WindowRegistry::shared().open(MainWindow::windowIdentifier);
}

QList<std::shared_ptr<Conversion>> AppDelegate::currentConversions()
{
    QList<std::shared_ptr<Conversion>> conversions;
    for (const std::shared_ptr<ConversionGroup>& group : ConversionQueue::shared().groups()) {
        for (const std::shared_ptr<MediaFile>& file : group->files()) {
            if (std::shared_ptr<Conversion> conversion = file->conversion())
                conversions.append(std::move(conversion));
        }
    }
    return conversions;
}

bool AppDelegate::needsQuitQuestion()
{
    const QList<std::shared_ptr<Conversion>> conversions = currentConversions();
    return std::any_of(conversions.cbegin(), conversions.cend(), [](const std::shared_ptr<Conversion>& conversion) {
        const Conversion::State state = conversion->state();
        return state == Conversion::State::running || state == Conversion::State::paused
            || state == Conversion::State::updatingMetadata;
    });
}

void AppDelegate::requestQuit(bool ask)
{
    if (m_isQuitting) {
        // A termination signal while the question is up quits without it.
        if (!ask && m_question) {
            QPointer<QMessageBox> question = m_question;
            question->disconnect(this);
            question->close();
            QCoro::Task<> quitting = quit();
            Q_UNUSED(quitting);
        }
        return;
    }
    m_isQuitting = true;
    if (ask && needsQuitQuestion()) {
        askToQuit();
        return;
    }
    QCoro::Task<> quitting = quit();
    Q_UNUSED(quitting);
}

void AppDelegate::askToQuit()
{
    QWidget* parent = WindowRegistry::shared().window(MainWindow::windowIdentifier);
    auto* alert = new QMessageBox(parent);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setIcon(QMessageBox::Warning);
    alert->setWindowTitle(text("Talvo"));
    alert->setText(text("Talvo is still converting some files. Do you want to quit anyway?"));
    alert->setInformativeText(text("Quitting Talvo now will cancel any running conversions."));
    QPushButton* cancel = HV::addCancelButton(alert);
    QPushButton* quitButton = alert->addButton(text("Quit Anyway"), QMessageBox::DestructiveRole);
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    if (parent)
        alert->setWindowModality(Qt::WindowModal);
    connect(alert, &QDialog::finished, this, [this, alert, quitButton] {
        if (alert->clickedButton() != quitButton) {
            m_isQuitting = false;
            return;
        }
        QCoro::Task<> quitting = quit();
        Q_UNUSED(quitting);
    });
    m_question = alert;
    alert->open();
    Q_EMIT quitQuestionShown(alert);
}

QCoro::Task<> AppDelegate::quit()
{
    QPointer<AppDelegate> self(this);
    // From now on no conversion starts: neither the files a group's start
    // has not reached yet nor a second try of a failed task.
    Conversion::setStartsAllowed(false);
    HelperService::shared().stopRestarts();
    HVLog("Quitting: no conversion starts from now on; the running ones are cancelled.");
    // Running, paused and queued conversions are cancelled; those writing
    // their metadata end on their own shortly. Those waiting for their turn
    // go first: a running one cancelled before them would hand its place in
    // the queue to the next of them, which would launch.
    const auto cancellable = [](const Conversion& conversion) {
        return conversion.state() != Conversion::State::finished
               && conversion.state() != Conversion::State::updatingMetadata;
    };
    const auto launched = [](const Conversion& conversion) {
        const Spawnery::State task = conversion.task().state();
        return task == Spawnery::State::running || task == Spawnery::State::paused;
    };
    const QList<std::shared_ptr<Conversion>> conversions = currentConversions();
    for (const bool launchedOnes : {false, true}) {
        for (const std::shared_ptr<Conversion>& conversion : conversions) {
            if (cancellable(*conversion) && launched(*conversion) == launchedOnes)
                conversion->cancel();
        }
    }
    // The user is done with the windows: they go at once, and what still
    // runs ends behind them.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            window->hide();
    }
    auto waiting = waitForConversions(quitWaitMilliseconds);
    if (!co_await waiting) {
        HVLog("Conversions did not end in time; stopping what they started.");
        ChildProcesses::signalAll(SIGKILL);
        auto afterwards = waitForConversions(2000);
        co_await afterwards;
    }
    if (self)
        exitHook()(0);
}
