#pragma once

#include "Talvo_4/FileIntake/AutomationURLConfirmationProcessor.h"

#include <QMessageBox>

class QPushButton;

// The question whether another program's automation URL may go on: it names
// the sender as the request calls itself, the files, the preset, what then
// happens to the originals by the user's remove action, and the callback
// URL in full. "Don't Allow" is the default button and Escape's.
//
// Opened with open() by its presenter for the current request of
// AutomationURLConfirmationProcessor::shared(). Every way out answers that
// request exactly once: "Allow" with true; "Don't Allow", Escape, closing
// the window and the question's destruction with false.
class AutomationURLConfirmationView final : public QMessageBox
{
    Q_OBJECT

public:
    using Request = AutomationURLConfirmationProcessor::Request;

    explicit AutomationURLConfirmationView(Request request, QWidget* parent = nullptr);
    ~AutomationURLConfirmationView() override;

    const Request& request() const { return m_request; }
    QPushButton* allowButton() const { return m_allowButton; }
    QPushButton* dontAllowButton() const { return m_dontAllowButton; }

    // The lines below the question, in plain text.
    static QString detailText(const AutomationURLConfirmationRequestPayload& payload);

private:
    void answer(bool allowed);

    const Request m_request;
    QPushButton* m_allowButton = nullptr;
    QPushButton* m_dontAllowButton = nullptr;
    bool m_answered = false;
};
