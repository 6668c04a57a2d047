/*
 * Builds the title and then one of two controls, a combo box or a strip of checkable buttons, over
 * the same rows. Both work on the selection as a row index through m_selectedIndex, and m_tie
 * carries the binding's value to the control. The index binding turns indexes into options and
 * back, so nothing here knows the option type.
 */
#include "HVCoreUI/Pickers/LabeledValuesPicker.h"

#include "HVCoreUI/Bindings/ControlBindings.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace {

QLabel* plainLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// The builder keeps a copy of the title and makes the widget only when the constructor runs it.
// The accessible name it sets is where the constructor reads the title from.
LabeledValuesPicker::LabelBuilder LabeledValuesPicker::titleLabel(const QString& title)
{
    return [title]() -> QWidget* {
        QLabel* label = plainLabel(title);
        label->setAccessibleName(title);
        return label;
    };
}

LabeledValuesPicker::LabelBuilder LabeledValuesPicker::titleLabel(const QString& title, const QString& systemImage)
{
    return [title, systemImage]() -> QWidget* {
        auto* label = new QWidget;
        // The outer widget carries the name, since the constructor looks at the returned view and
        // not at the labels inside it.
        label->setAccessibleName(title);
        auto* row = new QHBoxLayout(label);
        row->setContentsMargins(0, 0, 0, 0);
        auto* image = new QLabel;
        const int side = label->style()->pixelMetric(QStyle::PM_SmallIconSize);
        image->setPixmap(HV::symbolIcon(systemImage).pixmap(QSize(side, side), label->devicePixelRatioF()));
        row->addWidget(image);
        row->addWidget(plainLabel(title));
        row->addStretch(1);
        return label;
    };
}

LabeledValuesPicker::LabeledValuesPicker(QList<Row> rows, HV::Binding<int> selectedIndex, LabelBuilder label,
                                         DisplayType displayType)
    : m_rows(std::move(rows)), m_selectedIndex(std::move(selectedIndex)), m_displayType(displayType)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Both an empty builder and one that returns null lead to a picker without a title.
    if (label)
        m_labelView = label();
    if (m_labelView != nullptr)
        layout->addWidget(m_labelView);
    // A custom title view without an accessible name leaves the control and the picker unnamed for
    // assistive technologies.
    const QString title = m_labelView != nullptr ? m_labelView->accessibleName() : QString();
    if (m_displayType == DisplayType::label) {
        m_comboBox = new QComboBox;
        m_comboBox->setAccessibleName(title);
        for (const Row& row : std::as_const(m_rows))
            m_comboBox->addItem(row.icon, row.text);
        layout->addWidget(m_comboBox);
        m_tie = HV::bind(m_comboBox, m_selectedIndex);
    } else {
        buildSegments();
        layout->addStretch(1);
    }
    setAccessibleName(title);
}

void LabeledValuesPicker::buildSegments()
{
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_segmentGroup = new QButtonGroup(strip);
    m_segmentGroup->setExclusive(true);
    for (qsizetype index = 0; index < m_rows.size(); ++index) {
        auto* segment = new QToolButton;
        segment->setCheckable(true);
        segment->setIcon(m_rows.at(index).icon);
        segment->setToolButtonStyle(Qt::ToolButtonIconOnly);
        segment->setAccessibleName(m_rows.at(index).text);
        // The button's id is its row index, so idClicked below delivers the value to store without
        // a lookup.
        m_segmentGroup->addButton(segment, int(index));
        m_segments.append(segment);
        row->addWidget(segment);
    }
    qobject_cast<QHBoxLayout*>(layout())->addWidget(strip);
    m_tie = new HV::ControlTie(strip, [this] {
        const int chosen = m_selectedIndex.get();
        // An exclusive group keeps one button checked: none shows chosen only
        // while it is lifted.
        m_segmentGroup->setExclusive(false);
        // An index of -1 matches no segment, so all of them end up unchecked.
        for (qsizetype index = 0; index < m_segments.size(); ++index)
            m_segments.at(index)->setChecked(index == chosen);
        m_segmentGroup->setExclusive(true);
    });
    // idClicked comes from clicks and not from setChecked(), so the loop above does not write back
    // to the binding.
    connect(m_segmentGroup, &QButtonGroup::idClicked, m_tie, [this](int index) {
        if (m_tie->isRefreshing())
            return;
        m_selectedIndex.set(index);
        // The group has already checked the clicked segment. Refreshing after the write brings the
        // strip back in line with the binding, should it hold another value than the one clicked.
        m_tie->refresh();
    });
}

// Reads the control and not the binding, so a value changed behind the picker's back counts only
// after a refresh.
int LabeledValuesPicker::currentIndex() const
{
    if (m_comboBox != nullptr)
        return m_comboBox->currentIndex();
    for (qsizetype index = 0; index < m_segments.size(); ++index) {
        if (m_segments.at(index)->isChecked())
            return int(index);
    }
    return -1;
}

void LabeledValuesPicker::refresh()
{
    if (m_tie != nullptr)
        m_tie->refresh();
}
