/*
 * Stacks a checkable header button over a content widget, with the button's checked state as the
 * only record of whether the section is open. Clicks and calls from code both end in
 * setExpanded().
 */
#include "TalvoUIKit/Editors/CollapsibleSection.h"

#include <QToolButton>
#include <QVBoxLayout>

CollapsibleSection::CollapsibleSection(const QString& header, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_header = new QToolButton(this);
    m_header->setText(header);
    m_header->setAccessibleName(header);
    m_header->setCheckable(true);
    m_header->setAutoRaise(true);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QFont bold = m_header->font();
    bold.setBold(true);
    m_header->setFont(bold);
    column->addWidget(m_header);
    m_content = new QWidget(this);
    column->addWidget(m_content);
    connect(m_header, &QToolButton::toggled, this, &CollapsibleSection::setExpanded);
    // The button is already unchecked, so no signal comes; the direct call is what sets the arrow
    // and hides the content.
    setExpanded(false);
}

bool CollapsibleSection::isExpanded() const
{
    return m_header->isChecked();
}

void CollapsibleSection::setExpanded(bool expanded)
{
    // When this changes the state, toggled() calls this method again with the same value; that
    // inner setChecked() changes nothing, so the recursion ends there.
    m_header->setChecked(expanded);
    m_header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    m_content->setVisible(expanded);
}
