/*
 * Turns key and focus events into one signal with the typed text. The line edit's modified flag
 * decides whether leaving the field counts as an edit.
 */
#include "TalvoUIKit/Editors/NumberField.h"

#include <QEvent>
#include <QKeyEvent>

NumberField::NumberField(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont small = font();
    if (small.pointSizeF() > 0)
        small.setPointSizeF(small.pointSizeF() * 0.92);
    setFont(small);
}

void NumberField::commit()
{
    const QString typed = text();
    // Cleared before the signal, so that losing the focus afterwards does not hand over the same
    // text twice.
    setModified(false);
    Q_EMIT committed(typed);
}

void NumberField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        commit();
        // The base class never sees Return, so its returnPressed() is not emitted for it.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void NumberField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (isModified())
        commit();
}

void NumberField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        Q_EMIT localeChanged();
}
