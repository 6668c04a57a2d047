/*
 * Gives the button a menu that it owns and that opens on press, and replaces the painting so that
 * the style draws neither arrow nor raised, pressed or hover look.
 */
#include "Talvo_4/Shared/FixedImageSizeMenu.h"

#include <QMenu>
#include <QStyleOptionToolButton>
#include <QStylePainter>

FixedImageSizeMenu::FixedImageSizeMenu(const QString& symbolName, const QString& accessibilityLabel, QWidget* parent)
    : FixedImageSizeButton(symbolName, accessibilityLabel, {}, parent), m_menu(new QMenu(this))
{
    setMenu(m_menu);
    setPopupMode(QToolButton::InstantPopup);
    // The base constructor drew the icon with its own symbolSide(), as virtual calls there don't
    // reach this class; this redraws it at the full frame size.
    refreshIcon();
}

void FixedImageSizeMenu::paintEvent(QPaintEvent*)
{
    // The symbol alone, without the menu indicator.
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.features &= ~(QStyleOptionToolButton::HasMenu | QStyleOptionToolButton::MenuButtonPopup);
    option.state &= ~(QStyle::State_Raised | QStyle::State_Sunken | QStyle::State_MouseOver);
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}
