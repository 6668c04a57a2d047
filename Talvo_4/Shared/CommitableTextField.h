#pragma once

#include "HVCoreUI/Bindings/Binding.h"

#include <QLineEdit>
#include <QString>

#include <functional>

class ErrorAlert;
class ErrorManager;

// A one-line field that edits a copy of a text and writes it to its owner
// only when the user presses Return and the validation accepts it (returns
// without throwing). A text it refuses is shown in an alert of the field's
// own error manager, and the field shows the owner's text again, so the
// owner never holds a refused text. Typing alone writes nothing. Main
// thread.
class CommitableTextField final : public QLineEdit
{
    Q_OBJECT

public:
    // Throws what it refuses (an error the error manager can present).
    using Validation = std::function<void(const QString&)>;

    CommitableTextField(HV::Binding<QString> text, Validation validaion, const QString& label,
                        QWidget* parent = nullptr);

    ErrorManager* errorManager() const { return m_errorManager; }
    ErrorAlert* errorAlert() const { return m_alert; }

    // Shows the owner's text again, dropping what was typed.
    void refresh();

private:
    void commit();

    HV::Binding<QString> m_text;
    Validation m_validaion;
    ErrorManager* m_errorManager = nullptr;
    ErrorAlert* m_alert = nullptr;
};
