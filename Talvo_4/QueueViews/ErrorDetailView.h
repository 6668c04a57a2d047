#pragma once

#include "TalvoKit/Conversion/ConversionError.h"

#include "HVCoreUI/Errors/ErrorManager.h"

#include "HVCore/Logging/HVError.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>

#include <optional>

#include <qcoro/qcorotask.h>

class CircularProgressView;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The sheet that reports a failed conversion to the maker's web service:
// what the report holds, the sender's address (the last one used at
// first) and Send, which is enabled only for a valid address and while no
// report is under way. The address is stored as the last one used before
// anything is sent. A report that went through shows a thank-you alert
// whose OK closes the sheet; a failure shows its alert and leaves the
// sheet as it was.
class ErrorDetailView final : public QDialog
{
    Q_OBJECT

public:
    // Why a report was not delivered.
    class ErrorSubmissionError final : public HVError
    {
    public:
        enum class Kind { notConfigured, updateCheckFailed, updateAvailable, networkError };

        explicit ErrorSubmissionError(Kind kind) : m_kind(kind) {}
        Kind kind() const { return m_kind; }
        QString errorDescription() const override;
        std::optional<QString> failureReason() const override;

    private:
        Kind m_kind;
    };

    // The path of the reports under the web service's base URL.
    static QString reportPath() { return QStringLiteral("/conversion_error.php"); }

    explicit ErrorDetailView(ConversionError error, QWidget* parent = nullptr);
    ~ErrorDetailView() override;

    // Checks for a newer version first and, when there is none, posts the
    // report with the address as given: its "error" field is `report`, or,
    // without one, reportText() of the error made now. Throws only
    // ErrorSubmissionError. Main thread.
    static QCoro::Task<> sendError(ConversionError error, QString email, std::optional<QString> report = std::nullopt);
    // What the report's "error" field holds: the application's state
    // report, a line feed and the failure's description.
    static QString reportText(const ConversionError& error);
    static bool isValidAddress(const QString& address);

    QLineEdit* emailField() const { return m_email; }
    QLabel* addressWarning() const { return m_warning; }
    QToolButton* detailsToggle() const { return m_detailsToggle; }
    QPlainTextEdit* details() const { return m_details; }
    QPushButton* sendButton() const { return m_send; }
    CircularProgressView* progressIndicator() const { return m_progress; }
    QMessageBox* successAlert() const { return m_successAlert; }
    bool isSending() const { return m_isSending; }
    ErrorManager& errorManager() { return m_errorManager; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void fitHeight();
    void send();
    static QCoro::Task<> perform(QPointer<ErrorDetailView> view, ConversionError error, QString email, QString report);
    void showSuccess();

    ConversionError m_error;
    // What the details show and the report sends, made once.
    QString m_report;
    ErrorManager m_errorManager;
    bool m_isSending = false;
    QLineEdit* m_email = nullptr;
    QLabel* m_warning = nullptr;
    QToolButton* m_detailsToggle = nullptr;
    QPlainTextEdit* m_details = nullptr;
    QPushButton* m_send = nullptr;
    CircularProgressView* m_progress = nullptr;
    QPointer<QMessageBox> m_successAlert;
};
