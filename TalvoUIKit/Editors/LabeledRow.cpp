/*
 * Lays out a label box and a controls area side by side, and can hand the label box over to a
 * form. After addTo() the box is no longer a child of the row, so event() mirrors the row's
 * visibility onto it and the destroyed signal removes it.
 */
#include "TalvoUIKit/Editors/LabeledRow.h"

#include "HVCoreUI/Pickers/LabeledValuesPicker.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

LabeledRow::LabelBuilder LabeledRow::titleLabel(const QString& title)
{
    return LabeledValuesPicker::titleLabel(title);
}

LabeledRow::LabelBuilder LabeledRow::titleLabel(const QString& title, const QString& systemImage)
{
    return LabeledValuesPicker::titleLabel(title, systemImage);
}

LabeledRow::LabeledRow(const LabelBuilder& label, QWidget* parent) : QWidget(parent)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_labelBox = new QWidget(this);
    auto* labelLayout = new QVBoxLayout(m_labelBox);
    labelLayout->setContentsMargins(0, 4, 0, 0);
    labelLayout->setSpacing(0);
    if (label)
        m_labelView = label();
    if (m_labelView != nullptr) {
        labelLayout->addWidget(m_labelView);
        setAccessibleName(m_labelView->accessibleName());
    }
    // Pushes the label to the top of a row with taller controls.
    labelLayout->addStretch(1);
    m_layout->addWidget(m_labelBox);
    m_controls = new QHBoxLayout;
    m_layout->addLayout(m_controls, 1);
}

// Adding the box to the form gives it a new parent, which event() uses to detect the handover. A
// row hidden earlier sends no further hide event, so its label is hidden here.
void LabeledRow::addTo(QFormLayout* form)
{
    m_layout->removeWidget(m_labelBox);
    form->addRow(m_labelBox, this);
    if (isHidden())
        m_labelBox->hide();
    // The label goes with the row.
    QObject::connect(this, &QObject::destroyed, m_labelBox, &QObject::deleteLater);
}

// These events report the row's own showing or hiding. The box may be destroyed before the row,
// hence the null check.
bool LabeledRow::event(QEvent* event)
{
    if (m_labelBox && m_labelBox->parentWidget() != this) {
        if (event->type() == QEvent::ShowToParent)
            m_labelBox->show();
        else if (event->type() == QEvent::HideToParent)
            m_labelBox->hide();
    }
    return QWidget::event(event);
}
