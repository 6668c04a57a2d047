/*
 * Paints materials as a single translucent fill. A material and the palette give a base colour and
 * opacity, then the blending mode and the window's activity can raise that opacity. The view holds
 * only the three choices and reads its palette and window state afresh at each paint, so whatever
 * changes one of these inputs has to request a repaint.
 */
#include "HVCoreUI/Layout/VisualEffectView.h"

#include "HVCoreUI/Environment/Appearance.h"

#include <QEvent>
#include <QPainter>

namespace HV {

namespace {

struct Look final
{
    QColor color;
    float opacity;
};

// Gives the look before blending mode and state are applied. The HUD and full-screen materials use
// a fixed dark grey whatever the palette; the others take their colour from it.
Look lookOf(Material material, const QPalette& palette)
{
    const bool dark = Appearance::isDark(palette);
    const QColor window = palette.color(QPalette::Window);
    const QColor base = palette.color(QPalette::Base);
    switch (material) {
    case Material::hudWindow:
    case Material::fullScreenUI:
        return {QColor(30, 30, 30), 0.82F};
    case Material::selection:
        return {palette.color(QPalette::Highlight), 0.35F};
    case Material::menu:
    case Material::popover:
    case Material::toolTip:
        // On a dark palette the surface is lifted 20% above the window colour, so it stands out
        // from what it covers; a light palette uses its base colour instead.
        return {dark ? window.lighter(120) : base, 0.88F};
    case Material::sidebar:
    case Material::titlebar:
    case Material::headerView:
        return {dark ? window.lighter(110) : window.darker(104), 0.8F};
    case Material::contentBackground:
        return {base, 0.9F};
    // These share the plain window colour returned after the switch.
    case Material::sheet:
    case Material::windowBackground:
    case Material::underWindowBackground:
    case Material::underPageBackground:
        break;
    }
    return {window, 0.85F};
}

} // namespace

void paintMaterial(QPainter& painter, const QPainterPath& shape, Material material, BlendingMode blendingMode,
                   MaterialState state, const QPalette& palette, bool windowIsActive)
{
    Look look = lookOf(material, palette);
    // Behind the window there is less to see through than within it.
    if (blendingMode == BlendingMode::withinWindow)
        look.opacity = std::min(1.0F, look.opacity + 0.05F);
    const bool active = state == MaterialState::active
                        || (state == MaterialState::followsWindowActiveState && windowIsActive);
    // The two increases add up, hence the cap at 1: a sidebar within an inactive window goes 0.8,
    // 0.85, 0.95, while a menu goes 0.88, 0.93 and stops at 1.
    if (!active)
        look.opacity = std::min(1.0F, look.opacity + 0.1F);
    QColor fill = look.color;
    fill.setAlphaF(look.opacity);
    // Keeps the antialiasing hint from leaking into whatever the caller paints next with the same
    // painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, fill);
    painter.restore();
}

} // namespace HV

VisualEffectView::VisualEffectView(HV::Material material, HV::BlendingMode blendingMode, HV::MaterialState state,
                                   QWidget* parent)
    : QWidget(parent), m_material(material), m_blendingMode(blendingMode), m_state(state)
{
    setAttribute(Qt::WA_TranslucentBackground, false);
}

void VisualEffectView::setMaterial(HV::Material material)
{
    m_material = material;
    update();
}

void VisualEffectView::setBlendingMode(HV::BlendingMode blendingMode)
{
    m_blendingMode = blendingMode;
    update();
}

void VisualEffectView::setState(HV::MaterialState state)
{
    m_state = state;
    update();
}

void VisualEffectView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QPainterPath shape;
    shape.addRect(rect());
    HV::paintMaterial(painter, shape, m_material, m_blendingMode, m_state, palette(), isActiveWindow());
}

// Neither activation nor palette passes through a setter, so they are caught here; without this, a
// view that follows its window could keep the look of the previous state.
void VisualEffectView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}
