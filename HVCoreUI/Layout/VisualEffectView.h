#pragma once

#include <QPainterPath>
#include <QPalette>
#include <QWidget>

class QPainter;

// Translucent materials behind content. Every glass and material look of
// the interface is painted by paintMaterial(): a translucent fill of the
// shape in the palette's colours, lighter or darker by material, more
// opaque when the window is inactive. There is no separate glass look:
// every material is this fill.
namespace HV {

enum class Material {
    titlebar, selection, menu, popover, sidebar, headerView, sheet, windowBackground, hudWindow, fullScreenUI,
    toolTip, contentBackground, underWindowBackground, underPageBackground
};
// Whether the material blends with what lies behind the window or with the
// window's own content.
enum class BlendingMode { behindWindow, withinWindow };
enum class MaterialState { followsWindowActiveState, active, inactive };

void paintMaterial(QPainter& painter, const QPainterPath& shape, Material material, BlendingMode blendingMode,
                   MaterialState state, const QPalette& palette, bool windowIsActive = true);

} // namespace HV

// A view that draws a material behind its children and nothing else. Its
// three values are taken at construction and may change later; each change
// repaints.
class VisualEffectView final : public QWidget
{
    Q_OBJECT

public:
    VisualEffectView(HV::Material material, HV::BlendingMode blendingMode, HV::MaterialState state,
                     QWidget* parent = nullptr);

    HV::Material material() const { return m_material; }
    void setMaterial(HV::Material material);
    HV::BlendingMode blendingMode() const { return m_blendingMode; }
    void setBlendingMode(HV::BlendingMode blendingMode);
    HV::MaterialState state() const { return m_state; }
    void setState(HV::MaterialState state);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    HV::Material m_material;
    HV::BlendingMode m_blendingMode;
    HV::MaterialState m_state;
};
