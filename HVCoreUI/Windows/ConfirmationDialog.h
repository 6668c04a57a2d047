#pragma once

#include "HVCoreUI/Bindings/Binding.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;

// Asks before something is deleted: a window-modal alert over the view,
// "Do you really want to delete <name>?" (or "… this item?" without a
// name), with Cancel, the default and Escape, and "Delete". It shows while
// the binding is true (refresh(), refreshOn()); however it closes, the
// binding goes back to false, and only "Delete" runs the action. What the
// action throws goes to the error manager of the view's widget tree. The
// texts are the application's (the main bundle). The dialog is the view's
// child. Main thread.
class ConfirmationDialog final : public QObject
{
    Q_OBJECT

public:
    // The line under the question.
    enum class Message {
        none,
        cannotBeUndone, // "This action cannot be undone."
    };

    ConfirmationDialog(QWidget* view, QString entityName, HV::Binding<bool> isPresented,
                       std::function<void()> deleteAction, Message message);

    // "Do you really want to delete <entity name>?", the name inserted as
    // given, "this item" for an empty one.
    static QString title(const QString& entityName);

    // Opens the alert when the binding is true and closes it when false.
    void refresh();
    // Refreshes whenever the sender emits the signal (while both live).
    template<typename Sender, typename Signal>
    ConfirmationDialog* refreshOn(const Sender* sender, Signal signal)
    {
        QObject::connect(sender, signal, this, [this] { refresh(); });
        return this;
    }

    // The alert on screen, if any.
    QMessageBox* alert() const { return m_alert; }

private:
    void open();
    void finish(bool deleteChosen);

    QPointer<QWidget> m_view;
    QString m_entityName;
    HV::Binding<bool> m_isPresented;
    std::function<void()> m_deleteAction;
    Message m_message;
    QPointer<QMessageBox> m_alert;
};

namespace HV {

// The confirmation as a modifier of any view, with the line "This action
// cannot be undone.", presented by the caller's binding.
ConfirmationDialog* confirmationDialog(QWidget* view, const QString& entityName, Binding<bool> isPresented,
                                       std::function<void()> deleteAction);

} // namespace HV
