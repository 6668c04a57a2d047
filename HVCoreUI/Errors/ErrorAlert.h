#pragma once

#include "HVCore/Concurrency/Observable.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QWidget>

class ErrorManager;

// Shows a manager's error as an alert over a view: a window-modal message
// box whose text is the error's description, whose informative text is its
// failure reason (none without one; the recovery suggestion is not shown)
// and whose one button is "OK". A new error opens it, another error while it
// is open replaces its texts, and clearing the error closes it. An error
// already present when the view is shown is presented once the showing is
// done, above the view's window, whatever raised it meanwhile. However the
// alert goes (OK, Escape, closed), the error is cleared, so an equal error
// registered later is shown again. The alert lives as the view's child.
class ErrorAlert final : public QObject
{
    Q_OBJECT

public:
    ErrorAlert(QWidget* view, ErrorManager* manager);
    ~ErrorAlert() override;

    // The alert on screen, if any.
    QMessageBox* alert() const { return m_alert; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();

    QPointer<QWidget> m_view;
    QPointer<ErrorManager> m_manager;
    QPointer<QMessageBox> m_alert;
    HV::Observable::Observation m_observation;
};

namespace HV {

// Attaches an error alert of the manager to the view (the usual wiring: a
// window keeps a manager, hands it down with Environment::errorManagerKey
// and attaches its alert).
ErrorAlert* errorAlert(QWidget* view, ErrorManager* manager);

} // namespace HV
