#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class CropEditorState;
class VStackTextField;

// The crop rectangle in whole pixels: "X", "Y", "Width" and "Height" side
// by side. A committed entry goes through its check (CropFieldChecks), which
// keeps the rectangle inside the picture, at least 30 pixels a side and at
// the ratio in force, and may change its other values too. Main thread.
class CropTextFields final : public QWidget
{
    Q_OBJECT

public:
    explicit CropTextFields(CropEditorState* state, QWidget* parent = nullptr);
    // The fields go first: one that has the focus commits as it loses it,
    // and its check reads this view's state.
    ~CropTextFields() override;

    // X, Y, Width, Height.
    const QList<VStackTextField*>& fields() const { return m_fields; }

private:
    QPointer<CropEditorState> m_state;
    QList<VStackTextField*> m_fields;
};
