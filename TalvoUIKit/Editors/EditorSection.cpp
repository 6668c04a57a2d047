/*
 * Stacks header, form and footer in one column; callers add their rows to the form, and an empty
 * header or footer takes no space.
 */
#include "TalvoUIKit/Editors/EditorSection.h"

#include "TalvoUIKit/Editors/EditorFonts.h"
#include "TalvoUIKit/Editors/WrappedLabel.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

EditorSection::EditorSection(const QString& header, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_header = new QLabel(header, this);
    // Plain text keeps markup characters in a header from being interpreted as rich text.
    m_header->setTextFormat(Qt::PlainText);
    QFont bold = m_header->font();
    bold.setBold(true);
    m_header->setFont(bold);
    m_header->setVisible(!header.isEmpty());
    column->addWidget(m_header);
    m_form = new QFormLayout;
    column->addLayout(m_form);
    m_footer = new WrappedLabel(QString(), this);
    // The size derives from the footer's own font, so it is relative to the widget's default.
    m_footer->setFont(TalvoUIKit::subheadlineFont(m_footer->font()));
    m_footer->hide();
    column->addWidget(m_footer);
    setAccessibleName(header);
}

void EditorSection::setFooterText(const QString& text)
{
    m_footer->setText(text);
    m_footer->setVisible(!text.isEmpty());
}
