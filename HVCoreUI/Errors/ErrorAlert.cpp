#include "HVCoreUI/Errors/ErrorAlert.h"

#include "HVCoreUI/Bundle+HVCoreUI.h"
#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/Windows/AlertMessage.h"

#include "HVCore/Localization/Localized.h"

#include <QEvent>
#include <QMetaObject>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

ErrorAlert::ErrorAlert(QWidget* view, ErrorManager* manager) : QObject(view), m_view(view), m_manager(manager)
{
    view->installEventFilter(this);
    m_observation = HV::Observable::observe(manager, &ErrorManager::errorChanged, &ErrorManager::error,
                                            [this](ErrorManager*, const std::optional<AlertError>&) { update(); });
}

ErrorAlert::~ErrorAlert()
{
    m_observation.cancel();
    if (m_alert)
        m_alert->deleteLater();
}

bool ErrorAlert::eventFilter(QObject* watched, QEvent* event)
{
    // The view's Show comes before its window is mapped, and a window is
    // often raised and activated right after it is shown: an alert opened
    // at once would be mapped first and could end up beneath it, holding
    // the window's input where nobody sees it. It opens once the showing is
    // done.
    if (watched == m_view && event->type() == QEvent::Show)
        QMetaObject::invokeMethod(this, &ErrorAlert::update, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void ErrorAlert::update()
{
    if (!m_manager || !m_view)
        return;
    const std::optional<AlertError>& error = m_manager->error();
    if (!error) {
        if (m_alert)
            m_alert->done(QMessageBox::Ok);
        return;
    }
    if (!m_alert) {
        if (!m_view->isVisible())
            return;
        auto* alert = new QMessageBox(m_view->window());
        alert->setObjectName(QStringLiteral("HVErrorAlert"));
        alert->setIcon(QMessageBox::Warning);
        alert->setWindowModality(Qt::WindowModal);
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->setTextFormat(Qt::PlainText);
        alert->addButton(Localized(QStringLiteral("OK"), HV::Bundle::coreUI()), QMessageBox::AcceptRole);
        connect(alert, &QDialog::finished, this, [this, alert] {
            if (m_alert == alert)
                m_alert = nullptr;
            if (m_manager)
                m_manager->setError(std::nullopt);
        });
        m_alert = alert;
    }
    HV::setAlertText(m_alert, error->errorDescription());
    // Texts of errors are never markup; a long reason folds into the
    // details.
    HV::setAlertMessage(m_alert, error->failureReason().value_or(QString()));
    if (!m_alert->isVisible()) {
        m_alert->open();
        m_alert->raise();
    }
}

namespace HV {

ErrorAlert* errorAlert(QWidget* view, ErrorManager* manager)
{
    return new ErrorAlert(view, manager);
}

} // namespace HV
