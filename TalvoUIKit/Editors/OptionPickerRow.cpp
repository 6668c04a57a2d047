/*
 * Drives a combo box by row index, while the three functions it is given translate between indexes
 * and values. Both a choice and an outside change end in display(), which reads rows and value
 * afresh.
 */
#include "TalvoUIKit/Editors/OptionPickerRow.h"

#include "HVCoreUI/Bindings/ControlBindings.h"

#include <QComboBox>
#include <QHBoxLayout>

OptionPickerRow::OptionPickerRow(const QString& title, std::function<QList<Row>()> rows, std::function<int()> chosenRow,
                                 std::function<void(int)> choose, QWidget* parent)
    : LabeledRow(titleLabel(title), parent), m_rows(std::move(rows)), m_chosenRow(std::move(chosenRow)),
      m_choose(std::move(choose))
{
    m_comboBox = new QComboBox(this);
    m_comboBox->setAccessibleName(title);
    controls()->addWidget(m_comboBox, 1);
    m_tie = new HV::ControlTie(this, [this] { display(); });
    connect(m_comboBox, &QComboBox::activated, this, [this](int index) {
        if (m_tie->isRefreshing())
            return;
        m_choose(index);
        // Shows what the model holds after the write, which may differ from the row picked.
        refresh();
    });
}

void OptionPickerRow::display()
{
    const QList<Row> rows = m_rows();
    // The box is refilled only when labels or separators differ.
    if (rows != m_shownRows) {
        m_comboBox->clear();
        for (const Row& row : rows) {
            if (row.isSeparator)
                m_comboBox->insertSeparator(m_comboBox->count());
            else
                m_comboBox->addItem(row.label);
        }
        m_shownRows = rows;
    }
    // Separators count as rows in both lists, so the indexes agree; -1 clears the choice.
    m_comboBox->setCurrentIndex(m_chosenRow());
}

void OptionPickerRow::refresh()
{
    m_tie->refresh();
}
