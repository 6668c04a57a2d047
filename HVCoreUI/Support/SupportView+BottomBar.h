#pragma once

#include "HVCoreUI/Support/SupportView.h"

#include <functional>

class CircularProgressView;
class PrivacyInformationButton;
class QPushButton;

// The bar at the bottom of both faces: the privacy information and, with a
// help book, "Show Help" on the left; a spinner while sending, Cancel
// (Escape) and Send (Return) on the right. It only shows the view's
// selection and sending state; Send runs the view's send action.
class SupportView::BottomBar final : public QWidget
{
public:
    BottomBar(std::function<void()> sendAction, std::function<void()> closeAction, QWidget* parent = nullptr);

    // Shows the view's state.
    void follow(bool hasSelection, bool isSending);

    PrivacyInformationButton* privacyButton() const { return m_privacyButton; }
    QPushButton* helpButton() const { return m_helpButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* sendButton() const { return m_sendButton; }
    CircularProgressView* spinner() const { return m_spinner; }

private:
    PrivacyInformationButton* m_privacyButton = nullptr;
    QPushButton* m_helpButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_sendButton = nullptr;
    CircularProgressView* m_spinner = nullptr;
    QWidget* m_spinnerGap = nullptr;
};
