/*
 * A symbol button with a menu of its own opens that menu on press and paints itself without the
 * arrow. It passes no action to the base class, because in instant-popup mode a press shows the
 * menu instead.
 */
#include "Talvo_4/SettingsPanes/FixedImageSizeMenu.h"

#include <QMenu>
#include <QStyleOptionToolButton>
#include <QStylePainter>

FixedImageSizeMenu::FixedImageSizeMenu(const QString& symbolName, const QString& accessibilityLabel, QWidget* parent)
    : FixedImageSizeButton(symbolName, accessibilityLabel, {}, parent), m_menu(new QMenu(this))
{
    setMenu(m_menu);
    setPopupMode(QToolButton::InstantPopup);
}

void FixedImageSizeMenu::paintEvent(QPaintEvent*)
{
    // The symbol alone, without the menu indicator.
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Styles draw the arrow when this feature is set; clearing it in the local option changes the
    // drawing alone, and the menu still opens.
    option.features &= ~QStyleOptionToolButton::HasMenu;
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}
