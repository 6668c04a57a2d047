#pragma once

#include "HVCoreUI/Bindings/Binding.h"

#include <QIcon>
#include <QPushButton>
#include <QUrl>

#include <QCoroTask>

#include <functional>

class CircularProgressView;

// The standard buttons every window places. Their titles come from the
// string tables ("Cancel", "OK", "Done" from the UI library's,
// "Delete"/"Delete..." from the application's), their errors go to the
// error manager the widget tree hands down (HV::Environment::errorManager),
// and dismissing closes the presentation that shows them
// (HV::Environment::dismiss). Keyboard shortcuts act within the button's
// window and only while the button is visible and enabled; a key that an
// open pop-up of the window takes is not theirs (PopUpKeyGuard). Main
// thread.

// A thrown error of a button's action is registered with the error manager;
// the presentation stays open and a later press runs the action again.
using ThrowingAction = std::function<void()>;

// "Cancel", pressed by Escape: runs its action, or without one dismisses.
class CancelButton final : public QPushButton
{
    Q_OBJECT

public:
    explicit CancelButton(ThrowingAction action = {}, QWidget* parent = nullptr);
};

// "OK", the default button, pressed by Return: runs its action, or without
// one does nothing.
class OKButton final : public QPushButton
{
    Q_OBJECT

public:
    explicit OKButton(ThrowingAction action = {}, QWidget* parent = nullptr);
};

// "Done", the default button, pressed by Return: runs its action (and does
// not dismiss), or without one dismisses.
class DoneButton final : public QPushButton
{
    Q_OBJECT

public:
    explicit DoneButton(ThrowingAction action = {}, QWidget* parent = nullptr);
};

// Starts a destructive removal; pressed by Ctrl+Delete. Its label is the
// "trash" symbol and/or "Delete..." ("Delete" without ellipses); with
// neither it is empty (its accessible name still says "Delete").
class DeleteButton final : public QPushButton
{
    Q_OBJECT

public:
    struct Appearance final
    {
        bool showIcon = true;
        bool showTitle = true;
        bool useEllipses = true;
        bool operator==(const Appearance&) const = default;
    };

    DeleteButton(Appearance appearance, std::function<void()> action, QWidget* parent = nullptr);
    // Each press sets the flag to true (callers then ask for confirmation).
    DeleteButton(Appearance appearance, HV::Binding<bool> flag, QWidget* parent = nullptr);

    const Appearance& appearance() const { return m_appearance; }

private:
    void applyAppearance();

    Appearance m_appearance;
    std::function<void()> m_action;
};

// Opens its URL with the handler the widget tree hands down
// (HV::Environment::openURL). The URL given at construction stays.
class LinkButton : public QPushButton
{
    Q_OBJECT

public:
    LinkButton(const QString& title, QUrl url, QWidget* parent = nullptr);
    LinkButton(const QIcon& icon, const QString& title, QUrl url, QWidget* parent = nullptr);

    const QUrl& url() const { return m_url; }

private:
    const QUrl m_url;
};

// Starts a long operation. While it runs the button is disabled and shows a
// small spinner in place of its label, keeping its size; a press while it
// runs does nothing. The operation runs to its end even when the button or
// its window goes.
class AsyncActionButton final : public QPushButton
{
    Q_OBJECT

public:
    using Action = std::function<QCoro::Task<>()>;

    // The operation runs on the main thread (its synchronous stretches too).
    AsyncActionButton(Action action, const QString& text, QWidget* parent = nullptr);
    // The work runs on a thread of the global pool; the button waits for it.
    static AsyncActionButton* detached(std::function<void()> work, const QString& text, QWidget* parent = nullptr);

    const Action& action() const { return m_action; }
    void setAction(Action action) { m_action = std::move(action); }
    bool isPerformingAction() const { return m_performing; }

Q_SIGNALS:
    void performingActionChanged(bool performing);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void press();
    void setPerforming(bool performing);
    static QCoro::Task<> perform(QPointer<AsyncActionButton> button, Action action);

    Action m_action;
    bool m_performing = false;
    CircularProgressView* m_spinner = nullptr;
};
