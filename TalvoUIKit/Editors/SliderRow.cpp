/*
 * Builds the controls of a slider row once and then keeps slider and field showing one value
 * through a shared tie. Edits leave through the subclass hooks sliderEdited() and
 * fieldCommitted(), and the value comes back through refresh(), which has the tie run display().
 * The tie is also what tells a user's drag from a slider moved by display().
 */
#include "TalvoUIKit/Editors/SliderRow.h"

#include "TalvoUIKit/Editors/ContinuousSlider.h"
#include "TalvoUIKit/Editors/EditorFonts.h"
#include "TalvoUIKit/Editors/NumberField.h"

#include "HVCoreUI/Bindings/ControlBindings.h"

#include <QHBoxLayout>
#include <QLabel>

void SliderRow::buildControls(const QString& lowerBoundText, const QString& upperBoundText, SliderBounds bounds,
                              int fieldWidth)
{
    QHBoxLayout* row = controls();
    m_lowerBoundLabel = new QLabel(lowerBoundText, this);
    m_upperBoundLabel = new QLabel(upperBoundText, this);
    for (QLabel* bound : {m_lowerBoundLabel, m_upperBoundLabel}) {
        bound->setTextFormat(Qt::PlainText);
        bound->setFont(TalvoUIKit::footnoteFont(bound->font()));
    }
    m_slider = new ContinuousSlider(this);
    m_slider->setBounds(bounds.lowerBound, bounds.upperBound, bounds.firstPosition, bounds.lastPosition);
    m_slider->setAccessibleName(accessibleName());
    m_field = new NumberField(this);
    m_field->setFixedWidth(fieldWidth);
    m_field->setAccessibleName(accessibleName());
    row->addWidget(m_lowerBoundLabel, 0, Qt::AlignVCenter);
    row->addWidget(m_slider, 1, Qt::AlignVCenter);
    row->addWidget(m_upperBoundLabel, 0, Qt::AlignVCenter);
    row->addWidget(m_field, 0, Qt::AlignVCenter);

    // Made after the slider and the field, because display() writes to both.
    m_tie = new HV::ControlTie(this, [this] { display(); });
    // display() moves the slider, which may report that as an edit; without this test the shown
    // value would be written back as if the user had chosen it.
    connect(m_slider, &ContinuousSlider::edited, this, [this](double value) {
        if (!m_tie->isRefreshing())
            sliderEdited(value);
    });
    connect(m_field, &NumberField::committed, this, [this](const QString& text) { fieldCommitted(text); });
    connect(m_field, &NumberField::localeChanged, this, &SliderRow::refresh);
}

void SliderRow::setUnit(const QString& unit)
{
    if (m_unitLabel == nullptr) {
        m_unitLabel = new QLabel(this);
        m_unitLabel->setObjectName(QStringLiteral("Unit"));
        m_unitLabel->setTextFormat(Qt::PlainText);
        controls()->addWidget(m_unitLabel, 0, Qt::AlignVCenter);
    }
    m_unitLabel->setText(unit);
    if (m_field != nullptr)
        m_field->setAccessibleDescription(unit);
}

void SliderRow::refresh()
{
    // Before buildControls() there is no tie and nothing to show, so the call does nothing.
    if (m_tie != nullptr)
        m_tie->refresh();
}
