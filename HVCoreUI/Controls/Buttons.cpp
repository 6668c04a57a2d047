/*
 * Builds the buttons on a few shared helpers that escape titles, tie window shortcuts to click(),
 * and run an action while catching what it throws. Keys and mouse therefore meet in the clicked
 * signal and take the same path from there. The asynchronous button differs: a press makes it busy
 * and starts a coroutine, which ends the busy state once the operation has finished or failed.
 */
#include "HVCoreUI/Controls/Buttons.h"

#include "HVCoreUI/Bundle+HVCoreUI.h"
#include "HVCoreUI/Controls/CircularProgressView.h"
#include "HVCoreUI/Controls/PopUpKeyGuard.h"
#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

#include <QCoroFuture>
#include <QShortcut>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// A title shown as it is: "&" is no mnemonic.
QString verbatim(QString title)
{
    // "Save & Quit" becomes "Save && Quit", which Qt draws with a single ampersand and without an
    // underlined letter.
    return title.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Presses the button when the keys are pressed within its window, while it
// is visible and enabled. Of several buttons with the same keys, Qt hands
// each press to one of them.
void addShortcut(QPushButton* button, const QKeySequence& keys)
{
    auto* shortcut = new QShortcut(keys, button);
    shortcut->setContext(Qt::WindowShortcut);
    const auto press = [button] {
        if (button->isVisible() && button->isEnabled())
            button->click();
    };
    // When several shortcuts of the window match the same keys, Qt emits activatedAmbiguously
    // instead of activated. Without the second connection, two buttons sharing a key would both
    // stay silent.
    QObject::connect(shortcut, &QShortcut::activated, button, press);
    QObject::connect(shortcut, &QShortcut::activatedAmbiguously, button, press);
}

// What a press of a button without an action does.
enum class WithoutAction { nothing, dismiss };

// Presses run the button's action, reporting what it throws to the error
// manager of the button's widget tree; without an action, the fallback.
void handlePresses(QPushButton* button, const ThrowingAction& action, WithoutAction fallback)
{
    // The connection holds its own copy of the action and has the button as its context, so it
    // ends with the button.
    QObject::connect(button, &QPushButton::clicked, button, [button, action, fallback] {
        if (!action) {
            if (fallback == WithoutAction::dismiss)
                HV::Environment::dismiss(button);
            return;
        }
        // Qt does not support exceptions that travel out of a slot through signal delivery, so
        // everything thrown is caught here.
        try {
            action();
        } catch (...) {
            HV::Environment::errorManager(button).registerError(std::current_exception());
        }
    });
}

// The window's default button, pressed by Return and Enter.
void makeDefault(QPushButton* button)
{
    // The default property presses the button only inside a QDialog; the shortcuts bring the same
    // keys to other windows. Return and the keypad's Enter are different keys to Qt, so each needs
    // its own shortcut.
    button->setDefault(true);
    PopUpKeyGuard::install(button);
    addShortcut(button, QKeySequence(Qt::Key_Return));
    addShortcut(button, QKeySequence(Qt::Key_Enter));
}

QString coreUIText(const char* key)
{
    return verbatim(Localized(QString::fromLatin1(key), HV::Bundle::coreUI()));
}

} // namespace

CancelButton::CancelButton(ThrowingAction action, QWidget* parent) : QPushButton(coreUIText("Cancel"), parent)
{
    // In a dialog, a focused auto-default button takes over as the default. Turning this off
    // leaves Return with the button that is meant to have it.
    setAutoDefault(false);
    PopUpKeyGuard::install(this);
    addShortcut(this, QKeySequence(Qt::Key_Escape));
    handlePresses(this, action, WithoutAction::dismiss);
}

OKButton::OKButton(ThrowingAction action, QWidget* parent) : QPushButton(coreUIText("OK"), parent)
{
    makeDefault(this);
    handlePresses(this, action, WithoutAction::nothing);
}

DoneButton::DoneButton(ThrowingAction action, QWidget* parent) : QPushButton(coreUIText("Done"), parent)
{
    makeDefault(this);
    handlePresses(this, action, WithoutAction::dismiss);
}

DeleteButton::DeleteButton(Appearance appearance, std::function<void()> action, QWidget* parent)
    : QPushButton(parent), m_appearance(appearance), m_action(std::move(action))
{
    setAutoDefault(false);
    applyAppearance();
    addShortcut(this, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    connect(this, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws std::bad_function_call, so a button without an
        // action has to be caught here.
        if (m_action)
            m_action();
    });
}

DeleteButton::DeleteButton(Appearance appearance, HV::Binding<bool> flag, QWidget* parent)
    : DeleteButton(appearance, [flag] { flag.set(true); }, parent)
{
}

void DeleteButton::applyAppearance()
{
    const QString title = Localized(m_appearance.useEllipses ? QStringLiteral("Delete...") : QStringLiteral("Delete"),
                                    HVBundle::main());
    setIcon(m_appearance.showIcon ? HV::symbolIcon(QStringLiteral("trash")) : QIcon());
    setText(m_appearance.showTitle ? verbatim(title) : QString());
    setAccessibleName(Localized(QStringLiteral("Delete"), HVBundle::main()));
}

LinkButton::LinkButton(const QString& title, QUrl url, QWidget* parent) : LinkButton(QIcon(), title, std::move(url), parent)
{
}

LinkButton::LinkButton(const QIcon& icon, const QString& title, QUrl url, QWidget* parent)
    : QPushButton(icon, verbatim(title), parent), m_url(std::move(url))
{
    setAutoDefault(false);
    setToolTip(m_url.toDisplayString());
    connect(this, &QPushButton::clicked, this, [this] { HV::Environment::openURL(this, m_url); });
}

AsyncActionButton::AsyncActionButton(Action action, const QString& text, QWidget* parent)
    : QPushButton(verbatim(text), parent), m_action(std::move(action))
{
    setAutoDefault(false);
    // The spinner is a child placed by hand, not by a layout, so it has no influence on the
    // button's size hint.
    m_spinner = new CircularProgressView(CircularProgressView::ControlSize::small, this);
    m_spinner->hide();
    connect(this, &QPushButton::clicked, this, &AsyncActionButton::press);
}

AsyncActionButton* AsyncActionButton::detached(std::function<void()> work, const QString& text, QWidget* parent)
{
    return new AsyncActionButton(
        [work]() -> QCoro::Task<> {
            QFuture<void> running = QtConcurrent::run(work);
            // Awaiting the future suspends only this coroutine: the main thread goes on handling
            // events while the pool thread works.
            co_await running;
        },
        text, parent);
}

void AsyncActionButton::press()
{
    if (m_performing || !m_action)
        return;
    // The busy state must be set before the coroutine starts. perform() runs at once up to its
    // first suspension, and an operation that never suspends has already set the state back to
    // false when the call returns.
    setPerforming(true);
    perform(QPointer<AsyncActionButton>(this), m_action);
}

// Static and given its arguments by value, because the coroutine can outlive both the press and
// the button. Its own copy of the action keeps alive the captures of a lambda coroutine such as
// the one in detached(), even if setAction() replaces m_action during the run.
QCoro::Task<> AsyncActionButton::perform(QPointer<AsyncActionButton> button, Action action)
{
    // The call stands inside the try as well, since an action can throw before it returns a task.
    // Failures end in the log here, not at the error manager, and the code after the handlers runs
    // in either case.
    try {
        auto running = action();
        co_await running;
    } catch (const std::exception& error) {
        HVLog([&] { return QStringLiteral("An operation of a button failed: ") + QString::fromUtf8(error.what()); });
    } catch (...) {
        HVLog("An operation of a button failed.");
    }
    // The pointer is null if the button was deleted during the wait.
    if (button)
        button->setPerforming(false);
}

void AsyncActionButton::setPerforming(bool performing)
{
    if (m_performing == performing)
        return;
    m_performing = performing;
    setEnabled(!performing);
    m_spinner->setVisible(performing);
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
    update();
    // Emitted last, and only on a real change, so listeners find the flag, the enabled state and
    // the spinner already in agreement.
    Q_EMIT performingActionChanged(performing);
}

void AsyncActionButton::paintEvent(QPaintEvent* event)
{
    if (!m_performing) {
        QPushButton::paintEvent(event);
        return;
    }
    // The bevel alone: the label stays in the layout but is not drawn, so
    // the button keeps its size under the spinner.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);
}

void AsyncActionButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    // No layout sizes the spinner, so it gets its size here and is centred again: in a button 100
    // wide, the 16 pixel spinner starts at x = 42.
    m_spinner->resize(m_spinner->sizeHint());
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}
