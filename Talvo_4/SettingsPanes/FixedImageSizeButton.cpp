/*
 * A flat, icon-only tool button draws its icon from a symbol name and tints it with the palette's
 * button text colour. The constructor, setSymbolName and changeEvent all end in refreshIcon, so
 * the picture follows the name, the palette and the enabled state.
 */
#include "Talvo_4/SettingsPanes/FixedImageSizeButton.h"

#include "HVCoreUI/Symbols/SymbolImage.h"

#include <QEvent>

FixedImageSizeButton::FixedImageSizeButton(const QString& symbolName, const QString& accessibilityLabel,
                                           std::function<void()> action, QWidget* parent)
    : QToolButton(parent), m_symbolName(symbolName)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(frameSize - 4, frameSize - 4));
    setAccessibleName(accessibilityLabel);
    // An empty action is allowed and leaves the click unconnected, as FixedImageSizeMenu does;
    // calling an empty std::function would throw.
    if (action)
        connect(this, &QToolButton::clicked, this, [action = std::move(action)] { action(); });
    refreshIcon();
}

void FixedImageSizeButton::setSymbolName(const QString& symbolName)
{
    if (symbolName == m_symbolName)
        return;
    m_symbolName = symbolName;
    refreshIcon();
}

QSize FixedImageSizeButton::sizeHint() const
{
    // Eight more than the icon's side, so four pixels stay free around it.
    return QSize(frameSize + 4, frameSize + 4);
}

void FixedImageSizeButton::changeEvent(QEvent* event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange)
        refreshIcon();
}

void FixedImageSizeButton::refreshIcon()
{
    const QColor tint = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    setIcon(HV::symbolIcon(m_symbolName, tint));
}
