#pragma once

#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/Support/CrashReport.h"

#include "HVCore/Logging/HVError.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class CircularProgressView;
class PrivacyInformationButton;
class QLabel;
class QLineEdit;

class QPlainTextEdit;
class QPushButton;
class QToolButton;

// Why the crash report form does not send at once. The address leaves no
// choice; the other two can be sent anyway.
class CrashReportValidationError final : public HVError
{
public:
    enum class Case { invalidEmailAddress, noDescription, notEnglish };

    explicit CrashReportValidationError(Case errorCase) : m_case(errorCase) {}

    Case errorCase() const { return m_case; }
    QString errorDescription() const override;
    std::optional<QString> failureReason() const override;
    bool offersSendAnyway() const { return m_case != Case::invalidEmailAddress; }
    bool operator==(const CrashReportValidationError& other) const { return m_case == other.m_case; }

private:
    Case m_case;
};

// A failure of the post with the texts it shows.
class CrashReportCustomError final : public HVError
{
public:
    CrashReportCustomError(std::optional<QString> errorDescription, std::optional<QString> failureReason)
        : m_errorDescription(std::move(errorDescription)), m_failureReason(std::move(failureReason))
    {
    }

    QString errorDescription() const override { return m_errorDescription.value_or(QString()); }
    std::optional<QString> failureReason() const override { return m_failureReason; }

private:
    std::optional<QString> m_errorDescription;
    std::optional<QString> m_failureReason;
};

// The crash report window: a floating window that offers one crash report
// to be sent with the user's address and a description; it names the crash
// report file that goes along, shows its text on demand and says the
// system version sent. Submit checks the form (the address, a description,
// English), posts it to the web service's "/support/report/crash/" and
// thanks; the thank-you's OK or
// "Cancel Anyway" records the report's date as the last reported crash and
// closes the window. Failures show as alerts over this window, whose form
// stays as typed. Main thread.
class CrashReportView final : public QWidget
{
    Q_OBJECT

public:
    using ValidationError = CrashReportValidationError;
    using CustomError = CrashReportCustomError;

    explicit CrashReportView(CrashReport crashReport, QWidget* parent = nullptr);

    const CrashReport& crashReport() const { return m_crashReport; }
    // The report's stack traces, two line feeds and the application's state.
    QString detailsText() const;
    // The application's state as the details show it and the post sends
    // it: taken once, when first shown or sent.
    QString applicationState() const;

    // The three checks, in order; throws the first that fails.
    void validateReport() const;
    // Submit: checks, then sends or shows why not.
    void submit();
    // Sends without checking (also "Send Anyway").
    void startSending();
    // Records the report as dealt with and closes the window 0.1 s later.
    void markHandledAndClose();

    bool isSending() const { return m_isSending; }
    bool shouldClose() const { return m_shouldClose; }
    ErrorManager& errorManager() { return m_errorManager; }

    // For tests: the controls and the alert on screen.
    QLineEdit* emailField() const { return m_emailField; }
    QPlainTextEdit* descriptionEditor() const { return m_descriptionEditor; }
    QToolButton* detailsToggle() const { return m_detailsToggle; }
    QPlainTextEdit* details() const { return m_details; }
    // The crash report file that goes along: its name and size, and its
    // whole text, shown read-only on demand.
    QLabel* attachmentLabel() const { return m_attachmentLabel; }
    QToolButton* attachmentToggle() const { return m_attachmentToggle; }
    QPlainTextEdit* attachment() const { return m_attachment; }
    QLabel* systemVersionLabel() const { return m_systemVersionLabel; }
    PrivacyInformationButton* privacyButton() const { return m_privacyButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* submitButton() const { return m_submitButton; }
    QMessageBox* alert() const { return m_alert; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The form's post; it touches the view only while it lives.
    static QCoro::Task<> postReport(QPointer<CrashReportView> view);
    void setSending(bool sending);
    void toggleDetails();
    void toggleAttachment();
    void confirmCancellation();
    void showValidationError(const ValidationError& error);
    void showThanks();
    QMessageBox* makeAlert(const QString& title, const QString& message);

    CrashReport m_crashReport;
    mutable std::optional<QString> m_applicationState;
    ErrorManager m_errorManager;
    bool m_isSending = false;
    bool m_shouldClose = false;
    QLineEdit* m_emailField = nullptr;
    QPlainTextEdit* m_descriptionEditor = nullptr;
    QToolButton* m_detailsToggle = nullptr;
    QPlainTextEdit* m_details = nullptr;
    QLabel* m_attachmentLabel = nullptr;
    QToolButton* m_attachmentToggle = nullptr;
    QPlainTextEdit* m_attachment = nullptr;
    QLabel* m_systemVersionLabel = nullptr;
    PrivacyInformationButton* m_privacyButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_submitButton = nullptr;
    CircularProgressView* m_spinner = nullptr;
    QLabel* m_submitLabel = nullptr;
    QPointer<QMessageBox> m_alert;
};
