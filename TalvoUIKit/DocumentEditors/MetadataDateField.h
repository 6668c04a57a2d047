#pragma once

#include <QCalendarWidget>
#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QToolButton;

// The editor of a date tag: the date and its hour and minute as a text in
// the locale's short date form (with the whole year) that the user types as
// it reads, and a button that picks the day from a calendar (keeping the
// time). A typed text is read when editing ends: one in the shown form
// becomes the value as typed; any other text is refused, the field shows
// the previous value again and a line under it says what was refused (the
// Return that ended it goes no further, so a sheet's default button stays
// unpressed). Main thread.
class MetadataDateField final : public QWidget
{
    Q_OBJECT

public:
    explicit MetadataDateField(const QDateTime& value, QWidget* parent = nullptr);

    // The form the text is shown and read in ("d MMM yyyy HH:mm").
    static QString displayFormat(const QLocale& locale);
    // The date and time of a text in that form, in local time; nothing for
    // a text of another form or a day that does not exist.
    static std::optional<QDateTime> dateTime(const QString& text, const QLocale& locale);

    const QDateTime& value() const { return m_value; }
    QLineEdit* lineEdit() const { return m_field; }
    QToolButton* calendarButton() const { return m_calendarButton; }
    // The line that names a refused text; hidden while there is none.
    QLabel* refusalLabel() const { return m_refusal; }
    // The calendar while it is open.
    QCalendarWidget* calendar() const { return m_calendar; }

    // Shows the calendar under the field.
    void openCalendar();

Q_SIGNALS:
    // The user changed the value (typed or picked).
    void valueEdited(const QDateTime& value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString shownText() const;
    // Reads the typed text; false when it was refused.
    bool commitText();
    void dayPicked(const QDate& day);
    void setEditedValue(const QDateTime& value);

    QDateTime m_value;
    QLineEdit* m_field = nullptr;
    QToolButton* m_calendarButton = nullptr;
    QLabel* m_refusal = nullptr;
    QPointer<QCalendarWidget> m_calendar;
};
