#pragma once

#include <QColor>
#include <QPointer>
#include <QPushButton>

#include <QColorDialog>

// A colour well: a button filled with its colour that opens the colour
// dialog (with opacity) without blocking; a colour chosen there is handed
// over by colorPicked(). What the owner stores it shows with setColor().
class ColorWell final : public QPushButton
{
    Q_OBJECT

public:
    explicit ColorWell(QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    // Whether the dialog offers opacity (it does unless turned off).
    bool showsOpacity() const { return m_showsOpacity; }
    void setShowsOpacity(bool shows) { m_showsOpacity = shows; }
    void setColor(const QColor& color);

    // Opens the colour dialog on the well's colour (open(), window-modal);
    // the dialog deletes itself when closed.
    QColorDialog* openDialog();
    // The dialog open now, if any.
    QColorDialog* dialog() const { return m_dialog; }

Q_SIGNALS:
    void colorPicked(const QColor& color);

private:
    QColor m_color;
    bool m_showsOpacity = true;
    QPointer<QColorDialog> m_dialog;
};
