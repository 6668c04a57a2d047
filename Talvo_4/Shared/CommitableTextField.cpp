/*
 * Loads the owner's text into the line edit and, on Return, validates a copy before writing it
 * through the binding; a refusal is registered with the error manager and the owner's text
 * reloaded.
 */
#include "Talvo_4/Shared/CommitableTextField.h"

#include "HVCoreUI/Errors/ErrorAlert.h"
#include "HVCoreUI/Errors/ErrorManager.h"

#include <exception>

CommitableTextField::CommitableTextField(HV::Binding<QString> text, Validation validaion, const QString& label,
                                         QWidget* parent)
    : QLineEdit(parent), m_text(std::move(text)), m_validaion(std::move(validaion))
{
    m_errorManager = new ErrorManager(this);
    m_alert = HV::errorAlert(this, m_errorManager);
    setPlaceholderText(label);
    setAccessibleName(label);
    setText(m_text.get());
    connect(this, &QLineEdit::returnPressed, this, [this] { commit(); });
}

void CommitableTextField::refresh()
{
    setText(m_text.get());
}

void CommitableTextField::commit()
{
    const QString candidate = text();
    try {
        // An empty validation accepts every text.
        if (m_validaion)
            m_validaion(candidate);
    } catch (...) {
        // std::current_exception() passes on whatever was thrown, and the return below keeps the
        // refused text from reaching set().
        m_errorManager->registerError(std::current_exception());
        setText(m_text.get());
        return;
    }
    m_text.set(candidate);
}
