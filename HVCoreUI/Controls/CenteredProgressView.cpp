/*
 * Stacks the spinner and an optional label in a column and wraps that column in a CenteredView
 * filling the widget. The other constructors delegate to the one that takes a label widget, which
 * alone builds the layout.
 */
#include "HVCoreUI/Controls/CenteredProgressView.h"

#include "HVCoreUI/Layout/CenteredView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* titleLabel(const QString& title)
{
    auto* label = new QLabel(title);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

CenteredProgressView::CenteredProgressView(CircularProgressView::ControlSize size, QWidget* parent)
    : CenteredProgressView(size, nullptr, parent)
{
}

CenteredProgressView::CenteredProgressView(const QString& title, CircularProgressView::ControlSize size,
                                           QWidget* parent)
    : CenteredProgressView(size, titleLabel(title), parent)
{
    // The title also names the placeholder as a whole, so assistive tools can read it without
    // going down to the label.
    setAccessibleName(title);
}

CenteredProgressView::CenteredProgressView(CircularProgressView::ControlSize size, QWidget* label, QWidget* parent)
    : QWidget(parent), m_spinner(new CircularProgressView(size)), m_label(label)
{
    auto* stack = new QWidget;
    auto* column = new QVBoxLayout(stack);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    // Adding the label makes the stack its parent, so a caller's widget belongs to this tree from
    // here on.
    if (m_label != nullptr)
        column->addWidget(m_label, 0, Qt::AlignHCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CenteredView(std::nullopt, stack));
}
