/*
 * Draws push buttons as a rounded shape with an offset shadow and works out the size they need.
 * Other control elements and content types are passed to the base style. drawControl() and
 * sizeFromContents() depend on the same shadow offset and outer margin, so a change to one has to
 * be matched in the other.
 */
#include "HVCoreUI/Support/SupportViewButtonStyle.h"

#include "HVCoreUI/Environment/Appearance.h"

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleOptionButton>

namespace {

constexpr int horizontalPadding = 18;
constexpr int verticalPadding = 4;
constexpr int shadowOffset = 2;

} // namespace

SupportViewButtonStyle::SupportViewButtonStyle(qreal cornerRadius, bool forceDefaultStyle)
    : m_cornerRadius(cornerRadius), m_forceDefaultStyle(forceDefaultStyle)
{
}

// QWidget::setStyle() does not take ownership, so the style is made a child of the button and is
// deleted with it.
void SupportViewButtonStyle::apply(QPushButton* button, qreal cornerRadius, bool forceDefaultStyle)
{
    auto* style = new SupportViewButtonStyle(cornerRadius, forceDefaultStyle);
    style->setParent(button);
    button->setStyle(style);
    button->setFlat(false);
}

// An option of another type casts to null; it then counts as the default look only if that look is
// forced.
bool SupportViewButtonStyle::isDefaultLook(const QStyleOption* option) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    return m_forceDefaultStyle || (button && (button->features & QStyleOptionButton::DefaultButton));
}

void SupportViewButtonStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                         const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (element != CE_PushButton || !button) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const bool enabled = button->state & State_Enabled;
    const bool pressed = button->state & (State_Sunken | State_On);
    const bool dark = HV::Appearance::isDark(button->palette);
    const bool defaultLook = isDefaultLook(option);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Leaves 1 free on every side and 2 more below for the shadow. In a 100 × 30 button the shape
    // spans 1 to 99 across and 1 to 27 down, and its shadow ends at 29.
    const QRectF shape = QRectF(button->rect).adjusted(1, 1, -1, -1 - shadowOffset);
    QPainterPath path;
    path.addRoundedRect(shape, m_cornerRadius, m_cornerRadius);
    // The shadow, 2 below.
    painter->fillPath(path.translated(0, shadowOffset), QColor(0, 0, 0, int(0.2 * 255)));
    QColor fill = defaultLook ? HV::Appearance::accentColor(button->palette) : dark ? QColor(Qt::black) : QColor::fromRgbF(0.98f, 0.98f, 0.98f);
    painter->fillPath(path, fill);
    // A translucent layer over the fill shows the state, so it works with any fill colour.
    // Disabled takes precedence over pressed.
    if (!enabled)
        painter->fillPath(path, QColor(255, 255, 255, int(0.3 * 255)));
    else if (pressed)
        painter->fillPath(path, QColor(0, 0, 0, int(0.2 * 255)));

    QColor label = (defaultLook || dark) ? QColor(Qt::white) : QColor(Qt::black);
    if (!enabled)
        label.setAlphaF(0.7f);
    painter->setPen(label);
    painter->setFont(widget ? widget->font() : painter->font());
    QRect textRect = shape.toRect();
    if (!button->icon.isNull()) {
        const QSize iconSize = button->iconSize;
        const int textWidth = button->fontMetrics.horizontalAdvance(button->text);
        // Icon and text are centred as one group. With the 100 × 30 button, an icon 16 wide and a
        // text 40 wide, total is 60, the centre is 49, the icon starts at 19 and the text at 38.
        const int total = iconSize.width() + (button->text.isEmpty() ? 0 : 4 + textWidth);
        const int left = textRect.center().x() - total / 2;
        const QRect iconRect(left, textRect.center().y() - iconSize.height() / 2, iconSize.width(), iconSize.height());
        button->icon.paint(painter, iconRect, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
        textRect.setLeft(iconRect.right() + 4);
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, button->text);
    } else {
        painter->drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic, button->text);
    }
    if (button->state & State_HasFocus) {
        // The pen straddles the outline and reaches 0.75 beyond it, which fits in the free margin
        // of 1.
        QPen focus(HV::Appearance::accentColor(button->palette), 1.5);
        painter->setPen(focus);
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(path);
    }
    painter->restore();
}

QSize SupportViewButtonStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                               const QWidget* widget) const
{
    if (type != CT_PushButton)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    // The label with its padding, and room for the shadow.
    return QSize(size.width() + 2 * horizontalPadding + 2, size.height() + 2 * verticalPadding + 2 + shadowOffset);
}
