#pragma once

#include "Talvo_4/FileTools/CropAspectRatio.h"

#include <QPointer>
#include <QSize>
#include <QWidget>

class CropEditorState;
class EnumPicker;
class QLabel;
class QLineEdit;

// The crop editor's ratio choice: a pop-up of the nine cases and, for
// "Custom", two whole-number fields (each kept within 1 to 30). Choosing a
// case or editing the custom ratio writes the editor's ratio and reshapes its
// rectangle to it; freeform leaves the rectangle. The shown case is chosen
// once, from the ratio on opening; later changes made elsewhere (a
// detection) leave it. A picture with a zero side offers no ratio (the
// picker is disabled). Main thread.
class CropAspectRatioPicker final : public QWidget
{
    Q_OBJECT

public:
    explicit CropAspectRatioPicker(CropEditorState* state, QWidget* parent = nullptr);

    CropAspectRatio selection() const { return m_type; }
    void select(CropAspectRatio type);
    QSize customRatio() const { return m_custom; }
    // As if the user typed them and committed (clamped to 1...30).
    void setCustomRatio(QSize ratio);

    EnumPicker* picker() const { return m_picker; }
    QLineEdit* customWidthField() const { return m_customWidth; }
    QLineEdit* customHeightField() const { return m_customHeight; }

private:
    void apply();
    void commitCustomFields();
    void refreshCustomFields();

    QPointer<CropEditorState> m_state;
    CropAspectRatio m_type;
    QSize m_custom;
    EnumPicker* m_picker = nullptr;
    QWidget* m_customRow = nullptr;
    QLineEdit* m_customWidth = nullptr;
    QLineEdit* m_customHeight = nullptr;
};
