#pragma once

#include "Talvo_4/FileIntake/IPCameraFileProcessor.h"
#include "Talvo_4/FileIntake/IPFileFixTask.h"

#include "HVCore/Application/AlertError.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>

#include <QCoroTask>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

// The repair sheet of one IP-camera recording: it asks whether the recording
// may be repaired, runs the repair tool on "Continue" into a new UUID-named
// MP4 file in the temporary folder, recognises that file and puts it into the
// built-in group of its kind. The recording itself is never changed.
//
// A window-modal dialog, opened with open() by its presenter for the current
// request of IPCameraFileProcessor::shared(). Every way out answers that
// request exactly once: the repair's success, Cancel (or Escape, or closing
// the window) before "Continue", OK on the failure alert, and the sheet's
// destruction. While the tool runs, Escape and closing the window cancel it,
// and the cancellation shows on the alert like any failure.
class IPCameraFileFixView final : public QDialog
{
    Q_OBJECT

public:
    using Request = IPCameraFileProcessor::Request;

    explicit IPCameraFileFixView(Request request, QWidget* parent = nullptr);
    ~IPCameraFileFixView() override;

    const Request& request() const { return m_request; }
    // Where the repaired file is written, chosen when the sheet was made.
    const QUrl& destinationURL() const { return m_destinationURL; }
    // True from "Continue" on, never reset.
    bool isRunning() const { return m_isRunning; }
    // The failure the alert shows.
    const std::optional<AlertError>& error() const { return m_error; }
    // The failure alert while it is shown, else null.
    QMessageBox* errorAlert() const { return m_alert; }

    QPushButton* continueButton() const { return m_continueButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    // The indeterminate progress indicator that stands in Cancel's place
    // while the tool runs.
    QProgressBar* spinner() const { return m_spinner; }

public Q_SLOTS:
    // Escape and closing the window: before "Continue" the request is
    // answered and the sheet closes; while the tool runs it is cancelled;
    // with the alert shown, the same as its OK.
    void reject() override;

Q_SIGNALS:
    void isRunningChanged(bool isRunning);
    // The failure alert is shown.
    void errorChanged();

private:
    void continueRepair();
    QCoro::Task<> start();
    void presentError(AlertError error);
    // Closes the sheet with the result and answers the request, once.
    void answer(int result);

    const Request m_request;
    const QUrl m_destinationURL;
    bool m_isRunning = false;
    bool m_answered = false;
    std::optional<AlertError> m_error;

    QLabel* m_title = nullptr;
    QLabel* m_explanation = nullptr;
    QPushButton* m_continueButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QProgressBar* m_spinner = nullptr;
    QPointer<QMessageBox> m_alert;
    QPointer<IPFileFixTask> m_task;
    std::optional<QCoro::Task<>> m_repair;
};
