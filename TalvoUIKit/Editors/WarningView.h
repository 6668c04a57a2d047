#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// The notice under a setting: the coloured warning triangle and "Warning"
// in bold, and under them the text as given (callers localize it). Shows
// the heading also for an empty text.
//
// The view asks its form for the height its text wraps to at the width it
// has, as a plain size, rather than as a height for width: a form holding a
// height-for-width row can leave a row it shows 0 pixels high when another
// row was hidden in the same change, until the form is built anew.
class WarningView : public QWidget
{
    Q_OBJECT

public:
    explicit WarningView(const QString& text, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    QLabel* symbol() const { return m_symbol; }
    QLabel* heading() const { return m_heading; }
    QLabel* textLabel() const { return m_textLabel; }

    bool hasHeightForWidth() const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The height the content needs at the width the view has (before its
    // first layout, at the width it asks for).
    int wrappedHeight(int width) const;

    QString m_text;
    QLabel* m_symbol = nullptr;
    QLabel* m_heading = nullptr;
    QLabel* m_textLabel = nullptr;
};
