#pragma once

#include "HVCoreUI/Bindings/Binding.h"

#include <QWidget>

#include <functional>

class ConfirmationDialog;

// Content that offers a delete command, asking before the deletion runs.
// The content gets a flag: setting it to true asks "Do you really want to
// delete <name>?" with Cancel and "Delete" (ConfirmationDialog, without a
// second line); the flag goes back to false when the question closes. Only
// "Delete" runs the action; what it throws goes to the error manager of the
// widget tree, whose alert shows it. Main thread.
class DeletionConfirmationView final : public QWidget
{
    Q_OBJECT

public:
    // Makes the content from the flag that asks.
    using ContentBuilder = std::function<QWidget*(HV::Binding<bool> showsAlert)>;

    DeletionConfirmationView(QString entityName, std::function<void()> deleteAction, const ContentBuilder& content,
                             QWidget* parent = nullptr);

    bool showsAlert() const { return m_showsAlert; }
    void setShowsAlert(bool showsAlert);
    // The flag the content got.
    HV::Binding<bool> showsAlertBinding();

    QWidget* content() const { return m_content; }
    ConfirmationDialog* confirmation() const { return m_confirmation; }

private:
    bool m_showsAlert = false;
    ConfirmationDialog* m_confirmation = nullptr;
    QWidget* m_content = nullptr;
};
