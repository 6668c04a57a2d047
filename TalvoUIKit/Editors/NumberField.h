#pragma once

#include <QLineEdit>

// The small number field of the editors' rows: a line edit that hands its
// text over on Return (also unchanged) and when the focus leaves it after an
// edit. The owner reads the text and shows its stored value again.
class NumberField final : public QLineEdit
{
    Q_OBJECT

public:
    explicit NumberField(QWidget* parent = nullptr);

Q_SIGNALS:
    // The typed text, on Return or on leaving the field after an edit.
    void committed(const QString& text);
    // The locale changed: the owner shows its value again.
    void localeChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void commit();
};
