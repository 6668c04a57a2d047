/*
 * Moves the introduction from step to step without keeping a step of its own. The click handlers
 * read the step from the IntroView and set the direction and then the new step on it, while
 * refresh() derives the bar's texts and visibility from that step. The constructor gives the left
 * and main buttons no text, so refresh() has to run before the bar is shown and after a step
 * change. A restore runs from the file chooser through restoreBackup() to an alert whose end sets
 * the final step.
 */
#include "Talvo_4/Introduction/IntroView+BottomBar.h"

#include "Talvo_4/Introduction/IntroView.h"
#include "Talvo_4/Shared/ContentTypes.h"
#include "Talvo_4/Shared/PresentationState.h"

#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/TalvoKit.h"

#include "HVCoreUI/Controls/PopUpKeyGuard.h"
#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Errors/ErrorAlert.h"
#include "HVCoreUI/Windows/ChooserFolders.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVDebugLog.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>

#include <cstdlib>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

IntroBottomBar::Terminator& terminator()
{
    // Made empty at the first call. As long as it is empty, disagree() really ends the process.
    static IntroBottomBar::Terminator value;
    return value;
}

} // namespace

IntroBottomBar::Terminator IntroBottomBar::setTerminator(Terminator replacement)
{
    // After the swap the parameter holds the former function, so the caller can put it back later.
    // If none was set the result is empty, and passing that back brings the real exit back.
    std::swap(terminator(), replacement);
    return replacement;
}

IntroBottomBar::IntroBottomBar(IntroView* intro, QWidget* parent) : QWidget(parent), m_intro(intro)
{
    setObjectName(QStringLiteral("IntroBottomBar"));
    HV::Environment::set(this, HV::Environment::errorManagerKey, &m_errorManager);
    // Attached to the same manager that restoreBackup() registers its errors with, which is how a
    // failed restore becomes visible.
    HV::errorAlert(this, &m_errorManager);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    m_importButton = new QPushButton(localized("Import from Backup..."), this);
    // In a dialog an auto-default button takes Return over when it gets the focus; switched off
    // here and on the left button, so that Return stays with the main button.
    m_importButton->setAutoDefault(false);
    row->addWidget(m_importButton);
    row->addStretch(1);
    m_leftButton = new QPushButton(this);
    m_leftButton->setAutoDefault(false);
    row->addWidget(m_leftButton);
    m_mainButton = new QPushButton(this);
    m_mainButton->setDefault(true);
    m_mainButton->setAutoDefault(true);
    row->addWidget(m_mainButton);
    connect(m_importButton, &QPushButton::clicked, this, &IntroBottomBar::chooseBackup);
    connect(m_leftButton, &QPushButton::clicked, this, [this] {
        // Tested at the click and not when connecting, by the same condition refresh() uses for
        // the text, so the action agrees with "Disagree" or "Previous".
        if (m_intro->step() == IntroView::Step::initial)
            disagree();
        else
            goBack();
    });
    connect(m_mainButton, &QPushButton::clicked, this, &IntroBottomBar::goForward);
    // Return presses the main button anywhere in the window while the bar
    // shows (a default button acts in dialogs only). A Return that an open
    // pop-up takes (a drop-down's list chooses its row with it) goes no
    // further.
    PopUpKeyGuard::install(this);
    // Return and the keypad's Enter are two different keys to Qt, so each needs its own shortcut.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, m_mainButton, [this] {
            // isVisible() is also false when the bar around the button is hidden, so the shortcut
            // does nothing then. click() sends the key down the same path as the mouse.
            if (m_mainButton->isVisible() && m_mainButton->isEnabled())
                m_mainButton->click();
        });
    }
}

void IntroBottomBar::refresh()
{
    const IntroView::Step step = m_intro->step();
    setVisible(step != IntroView::Step::final);
    // On the basic-settings step, for example, the bar is visible with this button, "Previous" and
    // "Next"; on the first step this button is hidden and the others read "Disagree" and "Agree".
    m_importButton->setVisible(step == IntroView::Step::basicSettings);
    m_leftButton->setText(step == IntroView::Step::initial ? localized("Disagree") : localized("Previous"));
    m_mainButton->setText(step == IntroView::Step::initial ? localized("Agree")
                          : step == IntroView::Step::final ? localized("Done")
                                                           : localized("Next"));
    m_mainButton->setDefault(true);
}

void IntroBottomBar::disagree()
{
    // Every store has written each change already; only the log may hold
    // lines back.
    HVDebugLog::flushLog();
    // A terminator that was set may return, and the step is then unchanged. std::_Exit does not
    // return and runs no destructors or exit handlers, so whatever must still be written has to be
    // written before this point.
    if (const Terminator& end = terminator())
        end(0);
    else
        std::_Exit(0);
}

void IntroBottomBar::goBack()
{
    // The direction goes first, so that anything the change of step sets off already finds it;
    // goForward() keeps the same order.
    m_intro->setGoingBack(true);
    m_intro->setStep(IntroView::previous(m_intro->step(), IntroView::isAppStoreBuild()));
}

void IntroBottomBar::goForward()
{
    const IntroView::Step step = m_intro->step();
    if (step == IntroView::Step::final) {
        const HV::Binding<PresentationState> state = HV::Environment::value(this, mainWindowPresentationStateKey);
        state.set(ConversionQueue::shared().groups().isEmpty() ? PresentationState::noContent()
                                                               : PresentationState::content());
        // The final step has no successor, so it must not reach next() below.
        return;
    }
    m_intro->setGoingBack(false);
    m_intro->setStep(IntroView::next(step, IntroView::isAppStoreBuild()));
}

void IntroBottomBar::chooseBackup()
{
    const ContentType& type = ContentTypes::talvo4Backup();
    auto* chooser = new QFileDialog(window(), localized("Import from Backup..."));
    chooser->setObjectName(QStringLiteral("IntroBackupChooser"));
    // open() returns at once and no code here waits for the dialog, so it deletes itself when
    // closed.
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setFileMode(QFileDialog::ExistingFile);
    chooser->setAcceptMode(QFileDialog::AcceptOpen);
    // A name filter separates its patterns with spaces: "*.a" and "*.b" become "*.a *.b".
    chooser->setNameFilter(type.globPatterns().join(QLatin1Char(' ')));
    ChooserFolders::prepare(chooser, chooser->objectName());
    connect(chooser, &QFileDialog::fileSelected, this, &IntroBottomBar::restoreBackup);
    // The chosen path arrives later through fileSelected. Cancelling does not emit that signal, so
    // nothing is restored then.
    chooser->open();
}

void IntroBottomBar::restoreBackup(const QString& path)
{
    try {
        TalvoKit::restoreFromBackup(QUrl::fromLocalFile(path));
    } catch (...) {
        // current_exception() holds the error only inside the handler. The return keeps the
        // success alert, and with it the jump to the final step, from following a failure.
        m_errorManager.registerError(std::current_exception());
        return;
    }
    auto* alert = new QMessageBox(QMessageBox::Information, localized("Talvo settings have been restored."),
                                  localized("Talvo settings have been restored."), QMessageBox::NoButton, this);
    alert->setObjectName(QStringLiteral("IntroRestoreAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setInformativeText(
        localized("Some settings like fixed destination folder will not get restored. Review the app's settings afterwards."));
    // Added by hand, with the text from the main bundle, which is why the constructor above was
    // given NoButton.
    alert->setDefaultButton(alert->addButton(Localized(QStringLiteral("OK"), HVBundle::main()), QMessageBox::AcceptRole));
    // finished comes however the alert is closed, so Escape leads to the final step just as OK
    // does.
    connect(alert, &QMessageBox::finished, this, [this] {
        m_intro->setGoingBack(false);
        m_intro->setStep(IntroView::Step::final);
    });
    // A guarded pointer: it turns null by itself once the closed alert is deleted.
    m_restoreAlert = alert;
    alert->open();
}

void IntroBottomBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window).darker(104));
    painter.setPen(palette().color(QPalette::Mid));
    // Drawn after the fill, which would otherwise cover this line along the top edge.
    painter.drawLine(rect().topLeft(), rect().topRight());
}
