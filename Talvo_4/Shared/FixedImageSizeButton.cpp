/*
 * Renders a named symbol into a tinted icon and keeps it in step with the button's state. The
 * constructor, setSymbolName() and changeEvent() all end in refreshIcon(), which takes its size
 * from the virtual symbolSide().
 */
#include "Talvo_4/Shared/FixedImageSizeButton.h"

#include "HVCoreUI/Symbols/SymbolImage.h"

#include <QEvent>

#include <algorithm>

FixedImageSizeButton::FixedImageSizeButton(const QString& symbolName, const QString& accessibilityLabel,
                                           std::function<void()> action, QWidget* parent)
    : QToolButton(parent), m_symbolName(symbolName)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setAccessibleName(accessibilityLabel);
    // An empty action is left unconnected, since calling an empty std::function throws.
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
    return QSize(frameSize, frameSize);
}

int FixedImageSizeButton::symbolSide() const
{
    // A line height of 16 gives a symbol of 16; one of 28 is cut to the frame's 20.
    return std::min(fontMetrics().height(), int(frameSize));
}

void FixedImageSizeButton::changeEvent(QEvent* event)
{
    QToolButton::changeEvent(event);
    // The icon is drawn with a fixed colour and size, so a change of palette, enabled state or
    // font needs a new one.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange
        || event->type() == QEvent::FontChange)
        refreshIcon();
}

void FixedImageSizeButton::refreshIcon()
{
    const QColor tint = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    const int side = symbolSide();
    setIconSize(QSize(side, side));
    setIcon(HV::symbolIcon(m_symbolName, tint));
}
