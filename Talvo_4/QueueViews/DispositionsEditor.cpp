/*
 * Builds one check box per toggle and ties it to the toggle's binding; the ties are kept so that
 * refresh() can go through them again when a bound value was changed elsewhere.
 */
#include "Talvo_4/QueueViews/DispositionsEditor.h"

#include "HVCoreUI/Bindings/ControlBindings.h"
#include "HVCoreUI/Controls/ToolbarItems.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

DispositionsEditor::DispositionsEditor(const QList<Toggle>& toggles, QWidget* parent) : QDialog(parent)
{
    setWindowModality(Qt::WindowModal);
    // The dialog has to be made with new, and a pointer to it must not be used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 12);
    auto* section = new QGroupBox(this);
    auto* rows = new QVBoxLayout(section);
    for (const Toggle& toggle : toggles) {
        auto* box = new QCheckBox(toggle.label, section);
        m_ties.append(HV::bind(box, toggle.isOn));
        rows->addWidget(box);
    }
    layout->addWidget(section);
    auto* toolbar = new QHBoxLayout;
    toolbar->addStretch(1);
    toolbar->addWidget(new DoneToolbarItem({}, {}, this));
    layout->addLayout(toolbar);
    setMinimumWidth(260);
}

void DispositionsEditor::refresh()
{
    for (HV::ControlTie* tie : std::as_const(m_ties))
        tie->refresh();
}
