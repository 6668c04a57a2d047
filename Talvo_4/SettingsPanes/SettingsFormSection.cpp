#include "Talvo_4/SettingsPanes/SettingsFormSection.h"

#include "HVCoreUI/Geometry/TextStyles.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

SettingsFormSection::SettingsFormSection(const QString& header, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_header = new QLabel(header, this);
    m_header->setTextFormat(Qt::PlainText);
    QFont bold = m_header->font();
    bold.setBold(true);
    m_header->setFont(bold);
    m_header->setVisible(!header.isEmpty());
    column->addWidget(m_header);
    m_box = new QFrame(this);
    m_box->setObjectName(QStringLiteral("SettingsFormSectionBox"));
    m_box->setFrameShape(QFrame::StyledPanel);
    m_box->setAutoFillBackground(true);
    m_box->setBackgroundRole(QPalette::AlternateBase);
    m_rows = new QVBoxLayout(m_box);
    m_rows->setContentsMargins(10, 8, 10, 8);
    m_rows->setSpacing(6);
    column->addWidget(m_box);
    m_footer = new QLabel(this);
    m_footer->setTextFormat(Qt::PlainText);
    m_footer->setWordWrap(true);
    HV::TextStyles::apply(m_footer, HV::TextStyles::Style::subheadline);
    m_footer->setForegroundRole(QPalette::PlaceholderText);
    m_footer->hide();
    column->addWidget(m_footer);
    setAccessibleName(header);
}

void SettingsFormSection::addRow(QWidget* row)
{
    m_rows->addWidget(row);
}

void SettingsFormSection::addRow(QLayout* row)
{
    m_rows->addLayout(row);
}

void SettingsFormSection::setFooterText(const std::optional<QString>& text)
{
    m_footer->setText(text.value_or(QString()));
    m_footer->setVisible(text.has_value() && !text->isEmpty());
}
