/*
 * Keeps three things in step: the owner's floating-point value, the whole number held here and the
 * text in the line edit. Typing updates only the held number; Return, focus loss or commit() runs
 * validate(), which passes it through the validator and writes the answer back. show() is the one
 * place that sets number and text together.
 */
#include "Talvo_4/Shared/VStackTextField.h"

#include "HVCoreUI/Geometry/TextStyles.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

#include <cmath>

VStackTextField::VStackTextField(const QString& caption, HV::Binding<double> value, Validator validator,
                                 QWidget* parent)
    : QWidget(parent), m_value(std::move(value)), m_validator(std::move(validator))
{
    setFixedWidth(fieldWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_field = new QLineEdit(this);
    m_field->setAlignment(Qt::AlignCenter);
    m_field->setAccessibleName(caption);
    m_field->installEventFilter(this);
    column->addWidget(m_field);
    m_caption = new QLabel(caption, this);
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setAlignment(Qt::AlignCenter);
    HV::TextStyles::apply(m_caption, HV::TextStyles::Style::subheadline);
    m_caption->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_caption, 0, Qt::AlignHCenter);
    setFocusProxy(m_field);

    // textEdited is emitted for the user's edits only, so the setText() in show() does not come
    // back here.
    connect(m_field, &QLineEdit::textEdited, this, [this] { readTypedText(); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { validate(); });
    show(wholeNumber(m_value.get()));
}

// Truncation drops the fraction toward zero: 2.7 gives 2 and -2.7 gives -2. The bounds are uneven
// on purpose: -2^63 itself fits and passes, 2^63 does not.
qint64 VStackTextField::wholeNumber(double value)
{
    // 2^63 is exact as a double; anything from it up (or below -2^63) has
    // no 64-bit form.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(value) || value >= limit || value < -limit)
        return 0;
    return qint64(std::trunc(value));
}

void VStackTextField::refresh()
{
    show(wholeNumber(m_value.get()));
}

// Commits on focus loss but does not consume the event, so the line edit still handles it.
bool VStackTextField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::FocusOut)
        validate();
    return QWidget::eventFilter(watched, event);
}

void VStackTextField::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        show(m_internalValue);
}

// If 7 is typed and the validator answers 7.5, the owner gets 7.5 and the field shows 7; the next
// commit starts from 7. Return followed by focus loss runs the validator twice.
void VStackTextField::validate()
{
    readTypedText();
    const double answer = m_validator ? m_validator(double(m_internalValue)) : double(m_internalValue);
    m_value.set(answer);
    show(wholeNumber(answer));
}

void VStackTextField::show(qint64 number)
{
    m_internalValue = number;
    const QString text = locale().toString(number);
    // setText() moves the cursor to the end and clears the undo history, so an unchanged text is
    // left alone.
    if (m_field->text() != text)
        m_field->setText(text);
}

void VStackTextField::readTypedText()
{
    bool ok = false;
    const qint64 typed = locale().toLongLong(m_field->text().trimmed(), &ok);
    if (ok)
        m_internalValue = typed;
}
