#pragma once

#include "HVCoreUI/Controls/CircularProgressView.h"

#include <QWidget>

class QLabel;

// The placeholder for work in progress: the spinner at a control size in
// the middle of the space it is given, with a label under it when it has
// one.
class CenteredProgressView final : public QWidget
{
    Q_OBJECT

public:
    // The spinner alone.
    explicit CenteredProgressView(CircularProgressView::ControlSize size, QWidget* parent = nullptr);
    // With the title, shown as given, under the spinner.
    CenteredProgressView(const QString& title, CircularProgressView::ControlSize size, QWidget* parent = nullptr);
    // With a label view of the caller's under the spinner.
    CenteredProgressView(CircularProgressView::ControlSize size, QWidget* label, QWidget* parent = nullptr);

    CircularProgressView* spinner() const { return m_spinner; }
    // The label under the spinner; null without one.
    QWidget* label() const { return m_label; }

private:
    CircularProgressView* m_spinner;
    QWidget* m_label;
};
