#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// The notice under a setting: the coloured warning triangle and "Warning"
// in bold, and under them the text as given (callers localize it). Shows
// the heading also for an empty text.
// The text wraps as a WrappedLabel: the view asks its form for the height
// the text wraps to at its width as a plain size.
class WarningView : public QWidget
{
    Q_OBJECT

public:
    explicit WarningView(const QString& text, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    QLabel* symbol() const { return m_symbol; }
    QLabel* heading() const { return m_heading; }
    QLabel* textLabel() const { return m_textLabel; }

private:
    QString m_text;
    QLabel* m_symbol = nullptr;
    QLabel* m_heading = nullptr;
    QLabel* m_textLabel = nullptr;
};
