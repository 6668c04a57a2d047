/*
 * Shows a delete question while a bound flag is true and runs the action if Delete was clicked.
 * refresh() compares the flag with m_alert and opens or rejects the alert; the alert's finished
 * signal leads to finish(), which resets the flag before the action runs.
 */
#include "HVCoreUI/Windows/ConfirmationDialog.h"

#include "HVCoreUI/Bundle+HVCoreUI.h"
#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Errors/ErrorManager.h"

#include "HVCore/Localization/Localized.h"

#include <QPushButton>

#include <utility>

ConfirmationDialog::ConfirmationDialog(QWidget* view, QString entityName, HV::Binding<bool> isPresented,
                                       std::function<void()> deleteAction, Message message)
    : QObject(view),
      m_view(view),
      m_entityName(std::move(entityName)),
      m_isPresented(std::move(isPresented)),
      m_deleteAction(std::move(deleteAction)),
      m_message(message)
{
    refresh();
}

QString ConfirmationDialog::title(const QString& entityName)
{
    const QString name = entityName.isEmpty() ? Localized(QStringLiteral("this item"), HVBundle::main()) : entityName;
    return Localized(QStringLiteral("Do you really want to delete %@?"), {name}, HVBundle::main());
}

void ConfirmationDialog::refresh()
{
    const bool presented = m_isPresented.get();
    // Acts only where flag and alert disagree, so repeated calls with an unchanged flag neither
    // stack alerts nor close one twice.
    if (presented && !m_alert)
        open();
    else if (!presented && m_alert)
        m_alert->reject();
}

void ConfirmationDialog::open()
{
    if (!m_view)
        return;
    auto* alert = new QMessageBox(m_view);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setIcon(QMessageBox::Warning);
    // Plain text keeps a name such as <b>x</b> from being rendered as markup.
    alert->setTextFormat(Qt::PlainText);
    alert->setText(title(m_entityName));
    if (m_message == Message::cannotBeUndone)
        alert->setInformativeText(Localized(QStringLiteral("This action cannot be undone."), HVBundle::main()));
    QPushButton* cancel = alert->addButton(Localized(QStringLiteral("Cancel"), HV::Bundle::coreUI()),
                                           QMessageBox::RejectRole);
    QPushButton* remove = alert->addButton(Localized(QStringLiteral("Delete"), HVBundle::main()),
                                           QMessageBox::DestructiveRole);
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    connect(alert, &QDialog::finished, this, [this, alert, remove] {
        // A rejection from refresh() clicks no button, so it counts as not deleting.
        if (alert != m_alert)
            return;
        finish(alert->clickedButton() == remove);
    });
    // Set before open(), so a refresh() while the alert shows finds it and makes no second one.
    m_alert = alert;
    alert->open();
}

void ConfirmationDialog::finish(bool deleteChosen)
{
    // Cleared before the flag is written: the write may come back into refresh(), which would
    // otherwise reject an alert that has already finished.
    m_alert.clear();
    m_isPresented.set(false);
    if (!deleteChosen || !m_deleteAction)
        return;
    // finish() runs inside a Qt signal, through which an exception must not pass.
    try {
        m_deleteAction();
    } catch (...) {
        HV::Environment::errorManager(m_view).registerError(std::current_exception());
    }
}

namespace HV {

ConfirmationDialog* confirmationDialog(QWidget* view, const QString& entityName, Binding<bool> isPresented,
                                       std::function<void()> deleteAction)
{
    return new ConfirmationDialog(view, entityName, std::move(isPresented), std::move(deleteAction),
                                  ConfirmationDialog::Message::cannotBeUndone);
}

} // namespace HV
