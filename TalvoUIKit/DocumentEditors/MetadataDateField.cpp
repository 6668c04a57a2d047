/*
 * Edits a date and time as text or through a popup calendar, keeping the last accepted value in
 * m_value. Typed text passes through commitText(), which parses it with the same format that
 * shownText() writes, and a picked day passes through dayPicked(). Both end in setEditedValue(),
 * which stores the value, rewrites the field and emits the signal. A refused text never reaches
 * m_value.
 */
#include "TalvoUIKit/DocumentEditors/MetadataDateField.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"

#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/Localized.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HV::Bundle::talvoUIKit());
}

} // namespace

// The time is added in 24-hour form whatever the locale uses. A date form "dd/MM/yy" gives
// "dd/MM/yyyy HH:mm".
QString MetadataDateField::displayFormat(const QLocale& locale)
{
    QString date = locale.dateFormat(QLocale::ShortFormat);
    // A two-digit year would read back in another century.
    if (!date.contains(QStringLiteral("yyyy")))
        date.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return date + QStringLiteral(" HH:mm");
}

std::optional<QDateTime> MetadataDateField::dateTime(const QString& text, const QLocale& locale)
{
    // Trims the ends and folds runs of white space, so stray spaces do not cause a refusal.
    const QString typed = text.simplified();
    if (typed.isEmpty())
        return std::nullopt;
    const QDateTime read = locale.toDateTime(typed, displayFormat(locale));
    if (!read.isValid())
        return std::nullopt;
    return read;
}

MetadataDateField::MetadataDateField(const QDateTime& value, QWidget* parent) : QWidget(parent), m_value(value)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    m_field = new QLineEdit(shownText(), this);
    m_field->setObjectName(QStringLiteral("DateText"));
    m_field->setPlaceholderText(displayFormat(locale()));
    row->addWidget(m_field, 1);
    m_calendarButton = new QToolButton(this);
    m_calendarButton->setObjectName(QStringLiteral("Calendar"));
    m_calendarButton->setIcon(HV::symbolIcon(QStringLiteral("calendar")));
    m_calendarButton->setAccessibleName(localized("Calendar"));
    m_calendarButton->setToolTip(localized("Calendar"));
    m_calendarButton->setAutoRaise(true);
    row->addWidget(m_calendarButton);
    column->addLayout(row);
    m_refusal = new QLabel(this);
    m_refusal->setObjectName(QStringLiteral("DateRefusal"));
    m_refusal->setWordWrap(true);
    QPalette refusalPalette = m_refusal->palette();
    refusalPalette.setColor(QPalette::WindowText, QColor(215, 40, 40));
    m_refusal->setPalette(refusalPalette);
    m_refusal->hide();
    column->addWidget(m_refusal);

    // The filter sees a key press before the line edit does, which is what allows a refused Return
    // to be held back.
    m_field->installEventFilter(this);
    // This signal also comes when the field loses focus, so leaving the field commits the text
    // like Return does.
    connect(m_field, &QLineEdit::editingFinished, this, &MetadataDateField::commitText);
    // textEdited is sent for the user's typing but not for setText(), so the refusal stays visible
    // when commitText() restores the old text and goes at the next keystroke.
    connect(m_field, &QLineEdit::textEdited, m_refusal, &QWidget::hide);
    connect(m_calendarButton, &QToolButton::clicked, this, &MetadataDateField::openCalendar);
}

QString MetadataDateField::shownText() const
{
    return locale().toString(m_value.toLocalTime(), displayFormat(locale()));
}

bool MetadataDateField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // When the text is accepted, the line edit still gets the key, and its editingFinished
        // runs commitText() again; the field has been rewritten by then, so that run normally ends
        // at the comparison with the shown text.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !commitText()) {
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool MetadataDateField::commitText()
{
    const QString text = m_field->text();
    // The shown value itself is no edit (its seconds stay).
    if (text.simplified() == shownText())
        return true;
    const std::optional<QDateTime> read = dateTime(text, locale());
    if (!read) {
        m_refusal->setText(Localized(QStringLiteral("“%@” is not a date and time like “%@”; the date is unchanged."),
                                     {text.simplified(), shownText()}, HV::Bundle::talvoUIKit()));
        m_refusal->show();
        m_field->setText(shownText());
        return false;
    }
    m_refusal->hide();
    setEditedValue(*read);
    return true;
}

void MetadataDateField::openCalendar()
{
    // Closing deletes the calendar and clears this guarded pointer, so the next opening builds a
    // new one from the current value.
    if (m_calendar) {
        m_calendar->raise();
        return;
    }
    auto* calendar = new QCalendarWidget(this);
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setObjectName(QStringLiteral("DateCalendar"));
    calendar->setSelectedDate(m_value.toLocalTime().date());
    // A mouse click arrives here and the Return key through activated below; both need the same
    // handling.
    connect(calendar, &QCalendarWidget::clicked, this, [this, calendar](const QDate& day) {
        dayPicked(day);
        calendar->close();
    });
    connect(calendar, &QCalendarWidget::activated, this, [this, calendar](const QDate& day) {
        dayPicked(day);
        calendar->close();
    });
    m_calendar = calendar;
    calendar->adjustSize();
    // A popup is a window of its own and is placed in screen coordinates.
    calendar->move(m_field->mapToGlobal(QPoint(0, m_field->height())));
    calendar->show();
    calendar->setFocus();
}

void MetadataDateField::dayPicked(const QDate& day)
{
    // Only the day is replaced: picking the 20th for a value on the 14th at 10:30:45 keeps
    // 10:30:45, seconds included.
    const QDateTime local = m_value.toLocalTime();
    m_refusal->hide();
    setEditedValue(QDateTime(day, local.time()));
}

void MetadataDateField::setEditedValue(const QDateTime& value)
{
    // Stored first, because shownText() reads m_value.
    m_value = value;
    m_field->setText(shownText());
    Q_EMIT valueEdited(m_value);
}
