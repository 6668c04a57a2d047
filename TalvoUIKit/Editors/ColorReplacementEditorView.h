#pragma once

#include "TalvoKit/Values/ImageColorReplacement.h"

#include "HVCoreUI/Bindings/Binding.h"

#include <QWidget>

#include <functional>

class ColorWell;
class IntegralSlider;
class QComboBox;
class QPushButton;
class QSlider;

// The form section of a colour replacement: the source colour (the
// standard green, or a custom colour picked in a colour well), the
// tolerance (a whole-number slider, 0 to 255) and the target colour, with
// an optional footer under them. Every edit is written through the binding
// at once and changes only its own part of the value; refresh() reads it
// again.
class ColorReplacementEditorView final : public QWidget
{
    Q_OBJECT

public:
    // Makes the footer (a note under the section).
    using FooterBuilder = std::function<QWidget*()>;

    explicit ColorReplacementEditorView(HV::Binding<ImageColorReplacement> colorReplacement, QWidget* parent = nullptr);
    ColorReplacementEditorView(HV::Binding<ImageColorReplacement> colorReplacement, const FooterBuilder& footer,
                               QWidget* parent = nullptr);

    void refresh();

    // The standard green the "Green" choice stands for.
    static QColor standardGreen();

    QComboBox* sourcePicker() const { return m_sourcePicker; }
    QPushButton* sourceWell() const;
    IntegralSlider* tolerance() const { return m_tolerance; }
    // The tolerance's slider.
    QSlider* toleranceSlider() const;
    QPushButton* targetWell() const;
    // The footer; null without one.
    QWidget* footer() const { return m_footer; }

    // What picking a colour in a well stores (the colour dialogs call them).
    void setSourceColor(const QColor& color);
    void setTargetColor(const QColor& color);

private:
    void edit(const std::function<void(ImageColorReplacement&)>& change);

    HV::Binding<ImageColorReplacement> m_colorReplacement;
    QComboBox* m_sourcePicker = nullptr;
    ColorWell* m_sourceWell = nullptr;
    IntegralSlider* m_tolerance = nullptr;
    ColorWell* m_targetWell = nullptr;
    QWidget* m_footer = nullptr;
    bool m_refreshing = false;
};
