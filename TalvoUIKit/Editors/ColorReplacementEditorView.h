#pragma once

#include "TalvoKit/Values/ImageColorReplacement.h"

#include "HVCoreUI/Bindings/Binding.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

// The form section of a colour replacement: the source colour (the
// standard green, or a custom colour picked in a colour well), the
// tolerance (0 to 255) and the target colour. Every edit is written through
// the binding at once; refresh() reads it again.
class ColorReplacementEditorView final : public QWidget
{
    Q_OBJECT

public:
    explicit ColorReplacementEditorView(HV::Binding<ImageColorReplacement> colorReplacement, QWidget* parent = nullptr);

    void refresh();

    // The standard green the "Green" choice stands for.
    static QColor standardGreen();

    QComboBox* sourcePicker() const { return m_sourcePicker; }
    QPushButton* sourceWell() const { return m_sourceWell; }
    QSlider* toleranceSlider() const { return m_tolerance; }
    QPushButton* targetWell() const { return m_targetWell; }

    // What picking a colour in a well stores (the colour dialogs call them).
    void setSourceColor(const QColor& color);
    void setTargetColor(const QColor& color);

private:
    void edit(const std::function<void(ImageColorReplacement&)>& change);
    void pickColor(bool source);

    HV::Binding<ImageColorReplacement> m_colorReplacement;
    QComboBox* m_sourcePicker = nullptr;
    QPushButton* m_sourceWell = nullptr;
    QSlider* m_tolerance = nullptr;
    QLabel* m_toleranceValue = nullptr;
    QPushButton* m_targetWell = nullptr;
    bool m_refreshing = false;
};
