/*
 * Shows a colour as a style sheet fill and passes on the choice made in a dialog. The choice is
 * only signalled: the well keeps its old colour until setColor() is called.
 */
#include "TalvoUIKit/Editors/ColorWell.h"

#include <QColorDialog>

ColorWell::ColorWell(QWidget* parent) : QPushButton(parent)
{
    setColor(Qt::black);
    connect(this, &QPushButton::clicked, this, [this] { openDialog(); });
}

void ColorWell::setColor(const QColor& color)
{
    m_color = color;
    // The fill keeps the opacity, the description drops it: half-transparent red gives #80ff0000
    // here and #ff0000 below.
    setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid palette(mid);"
                                 " border-radius: 4px; min-width: 44px; min-height: 20px; }")
                      .arg(color.name(QColor::HexArgb)));
    setAccessibleDescription(color.name(QColor::HexRgb));
}

QColorDialog* ColorWell::openDialog()
{
    // The QPointer becomes null when the closed dialog is deleted, so a later click opens a new
    // one.
    if (m_dialog)
        return m_dialog;
    auto* dialog = new QColorDialog(m_color, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QColorDialog::ShowAlphaChannel, m_showsOpacity);
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QColorDialog::colorSelected, this, &ColorWell::colorPicked);
    m_dialog = dialog;
    dialog->open();
    return dialog;
}
