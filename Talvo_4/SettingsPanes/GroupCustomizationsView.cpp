/*
 * Stacks an optional host widget and the customization sections in one column, and registers a
 * factory that gives the popup the same form without a host widget.
 */
#include "Talvo_4/SettingsPanes/GroupCustomizationsView.h"

#include "Talvo_4/QueueViews/GroupView+CustomizationsView.h"
#include "Talvo_4/SettingsPanes/GroupCustomizationsSections.h"

#include <QDialog>
#include <QVBoxLayout>

GroupCustomizationsView::GroupCustomizationsView(QWidget* additionalContent, GroupCustomizationsSections* sections,
                                                 QWidget* parent)
    : QWidget(parent), m_additionalContent(additionalContent), m_sections(sections)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    // A null widget adds no item, so the sections come first with no spacing above them.
    if (m_additionalContent)
        column->addWidget(m_additionalContent);
    column->addWidget(m_sections);
    // Takes the spare height, which keeps the sections at the top of a taller host.
    column->addStretch(1);
}

void GroupCustomizationsView::install()
{
    // The popup places its destination section itself.
    GroupViewCustomizationsView::setSectionsFactory([](ConversionGroup& group, Preset* preset, QWidget* parent) {
        return new GroupCustomizationsView(nullptr, GroupCustomizationsSections::forGroup(group, preset), parent);
    });
}
