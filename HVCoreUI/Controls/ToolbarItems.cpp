/*
 * Wraps the Cancel and Done buttons in margin-free widgets and lines them up in a row. Each
 * wrapper's button is its child, and the row keeps its order whichever item is set first.
 */
#include "HVCoreUI/Controls/ToolbarItems.h"

#include <QHBoxLayout>

namespace {

QHBoxLayout* tightLayout(QWidget* owner)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

CancelToolbarItem::CancelToolbarItem(ThrowingAction action, QWidget* parent)
    : QWidget(parent), m_button(new CancelButton(std::move(action), this))
{
    tightLayout(this)->addWidget(m_button);
}

DoneToolbarItem::DoneToolbarItem(ThrowingAction action, std::function<bool()> validation, QWidget* parent)
    : QWidget(parent), m_button(new DoneButton(std::move(action), this)), m_validation(std::move(validation))
{
    tightLayout(this)->addWidget(m_button);
    revalidate();
}

void DoneToolbarItem::revalidate()
{
    // Without a validation the button is always enabled.
    m_button->setEnabled(!m_validation || m_validation());
}

SheetToolbar::SheetToolbar(QWidget* parent) : QWidget(parent), m_layout(tightLayout(this))
{
    // The stretch stays at index 0 and pushes the items to the trailing edge.
    m_layout->addStretch(1);
}

void SheetToolbar::setCancellationItem(QWidget* item)
{
    // Deletion waits for the event loop, so an item can be replaced from within its own click.
    if (m_cancellation != nullptr)
        m_cancellation->deleteLater();
    m_cancellation = item;
    // After the stretch, before a confirmation item.
    m_layout->insertWidget(1, item);
}

void SheetToolbar::setConfirmationItem(QWidget* item)
{
    if (m_confirmation != nullptr)
        m_confirmation->deleteLater();
    m_confirmation = item;
    m_layout->addWidget(item);
}
