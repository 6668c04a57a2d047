/*
 * Puts one framed box into the base section's form and sends every row added later into the box's
 * own layout, so the form itself keeps a single row.
 */
#include "Talvo_4/SettingsPanes/SettingsFormSection.h"

#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

SettingsFormSection::SettingsFormSection(const QString& header, QWidget* parent) : EditorSection(header, parent)
{
    m_box = new QFrame(this);
    m_box->setObjectName(QStringLiteral("SettingsFormSectionBox"));
    m_box->setFrameShape(QFrame::StyledPanel);
    m_box->setAutoFillBackground(true);
    m_box->setBackgroundRole(QPalette::AlternateBase);
    m_rows = new QVBoxLayout(m_box);
    m_rows->setContentsMargins(10, 8, 10, 8);
    m_rows->setSpacing(6);
    // Added without a label, so the box spans both columns of the form.
    form()->addRow(m_box);
    footer()->setForegroundRole(QPalette::PlaceholderText);
}

void SettingsFormSection::addRow(QWidget* row)
{
    m_rows->addWidget(row);
}

void SettingsFormSection::addRow(QLayout* row)
{
    m_rows->addLayout(row);
}

// No text and an empty text are the same to the base section.
void SettingsFormSection::setFooterText(const std::optional<QString>& text)
{
    EditorSection::setFooterText(text.value_or(QString()));
}
