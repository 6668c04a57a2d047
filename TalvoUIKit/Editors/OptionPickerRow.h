#pragma once

#include "TalvoUIKit/Editors/LabeledRow.h"

#include "HVCoreUI/Bindings/Binding.h"

#include <QList>
#include <QString>

#include <functional>

class QComboBox;

namespace HV {
class ControlTie;
}

// A labelled pop-up row whose options follow their model: the rows are
// asked for again at each refresh (a format's supported values may change),
// separators between them. The row whose value is the bound value shows as
// chosen, the first of equal ones; none when no row holds it, which leaves
// the value alone. Choosing a row writes its value. Main thread.
class OptionPickerRow : public LabeledRow
{
    Q_OBJECT

public:
    template<typename T>
    struct Entry final
    {
        QString label;
        T value{};
        bool isSeparator = false;

        static Entry separator() { return Entry{QString(), T{}, true}; }
    };

    QComboBox* comboBox() const { return m_comboBox; }

    // Reads the rows and the bound value again.
    void refresh();
    template<typename Sender, typename Signal>
    OptionPickerRow* refreshOn(const Sender* sender, Signal signal)
    {
        QObject::connect(sender, signal, this, [this] { refresh(); });
        return this;
    }

protected:
    // The rows of the entries `entries()` makes, over the bound value.
    template<typename T>
    OptionPickerRow(const QString& title, std::function<QList<Entry<T>>()> entries, HV::Binding<T> value,
                    QWidget* parent)
        : OptionPickerRow(
              title,
              [entries] {
                  QList<Row> rows;
                  for (const Entry<T>& entry : entries())
                      rows.append(Row{entry.label, entry.isSeparator});
                  return rows;
              },
              [entries, value] {
                  const T chosen = value.get();
                  const QList<Entry<T>> list = entries();
                  for (qsizetype index = 0; index < list.size(); ++index) {
                      if (!list.at(index).isSeparator && list.at(index).value == chosen)
                          return int(index);
                  }
                  return -1;
              },
              [entries, value](int index) {
                  const QList<Entry<T>> list = entries();
                  if (index >= 0 && index < list.size() && !list.at(index).isSeparator)
                      value.set(list.at(index).value);
              },
              parent)
    {
    }

private:
    struct Row final
    {
        QString label;
        bool isSeparator = false;
        bool operator==(const Row&) const = default;
    };

    OptionPickerRow(const QString& title, std::function<QList<Row>()> rows, std::function<int()> chosenRow,
                    std::function<void(int)> choose, QWidget* parent);
    void display();

    std::function<QList<Row>()> m_rows;
    std::function<int()> m_chosenRow;
    std::function<void(int)> m_choose;
    QList<Row> m_shownRows;
    QComboBox* m_comboBox = nullptr;
    HV::ControlTie* m_tie = nullptr;
};
