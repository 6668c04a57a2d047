#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QFormLayout;
class QHBoxLayout;

// A labelled row of a form: the label at the leading side, drawn 4 points
// lower than the controls' top, and the controls at the trailing side. On
// its own the row lays out both; addTo() puts the label into a form's label
// column, so that it lines up with the other rows' labels (it then shows,
// hides and goes with the row).
class LabeledRow : public QWidget
{
    Q_OBJECT

public:
    // Makes the label view (none: an empty label).
    using LabelBuilder = std::function<QWidget*()>;
    // A title text as given (callers localize it), or after the named symbol.
    static LabelBuilder titleLabel(const QString& title);
    static LabelBuilder titleLabel(const QString& title, const QString& systemImage);

    // The label's box (empty without a label).
    QWidget* labelBox() const { return m_labelBox; }
    // The label view; null without a label.
    QWidget* labelView() const { return m_labelView; }

    void addTo(QFormLayout* form);

protected:
    LabeledRow(const LabelBuilder& label, QWidget* parent);

    // Where the controls go, from the leading to the trailing side.
    QHBoxLayout* controls() const { return m_controls; }

    bool event(QEvent* event) override;

private:
    QHBoxLayout* m_layout = nullptr;
    QHBoxLayout* m_controls = nullptr;
    QPointer<QWidget> m_labelBox;
    QWidget* m_labelView = nullptr;
};
