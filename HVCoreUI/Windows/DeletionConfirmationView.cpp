/*
 * Holds the flag that content sets to ask for a deletion and passes its changes to a
 * ConfirmationDialog. Content writes through setShowsAlert(), which refreshes the dialog; the
 * dialog writes m_showsAlert directly when it closes, since it needs no refresh then.
 */
#include "HVCoreUI/Windows/DeletionConfirmationView.h"

#include "HVCoreUI/Windows/ConfirmationDialog.h"

#include <QVBoxLayout>

DeletionConfirmationView::DeletionConfirmationView(QString entityName, std::function<void()> deleteAction,
                                                   const ContentBuilder& content, QWidget* parent)
    : QWidget(parent)
{
    m_confirmation = new ConfirmationDialog(this, std::move(entityName),
                                            HV::Binding<bool>([this] { return m_showsAlert; },
                                                              [this](const bool& shows) { m_showsAlert = shows; }),
                                            std::move(deleteAction), ConfirmationDialog::Message::none);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Built after m_confirmation, because a builder that sets the flag at once reaches
    // setShowsAlert(), which calls the dialog.
    m_content = content ? content(showsAlertBinding()) : nullptr;
    if (m_content != nullptr)
        layout->addWidget(m_content);
}

void DeletionConfirmationView::setShowsAlert(bool showsAlert)
{
    if (m_showsAlert == showsAlert)
        return;
    m_showsAlert = showsAlert;
    m_confirmation->refresh();
}

HV::Binding<bool> DeletionConfirmationView::showsAlertBinding()
{
    return HV::Binding<bool>::property(this, &DeletionConfirmationView::showsAlert,
                                       &DeletionConfirmationView::setShowsAlert);
}
