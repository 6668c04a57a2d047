#pragma once

#include "HVCoreUI/Bindings/Binding.h"
#include "HVCoreUI/Pickers/LabeledValueWithIcon.h"

#include "HVCore/Localization/LabeledValue.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

class QButtonGroup;
class QComboBox;
class QToolButton;

namespace HV {
class ControlTie;
}

// The picker over a list of option values: a title and a pop-up of the
// options' labels (each with its icon when the option type has icons), or,
// in the icon display type, a segmented row of the options' icons alone.
// The options, the title and the display type are taken at construction and
// stay; the selection follows its binding (refresh(), refreshOn()): the row
// of the bound value shows as chosen, and none when the value is not among
// the options, which leaves the binding untouched. Choosing a row writes
// exactly its option. Titles and labels show as given ("%" and "&"
// literally); callers localize them. Main thread.
class LabeledValuesPicker : public QWidget
{
    Q_OBJECT

public:
    enum class DisplayType {
        label, // the pop-up of labels
        icon,  // the segmented row of icons
    };
    Q_ENUM(DisplayType)

    // Makes the title view (none: no title).
    using LabelBuilder = std::function<QWidget*()>;
    // A title text.
    static LabelBuilder titleLabel(const QString& title);
    // A title text after the named symbol.
    static LabelBuilder titleLabel(const QString& title, const QString& systemImage);

    // Pop-up pickers, for any option type.
    template<LabeledValue T>
    LabeledValuesPicker(QList<T> options, HV::Binding<T> selection, LabelBuilder label)
        : LabeledValuesPicker(rowsOf(options), indexBinding(options, std::move(selection)), std::move(label),
                              DisplayType::label)
    {
    }
    template<LabeledValue T>
    LabeledValuesPicker(QList<T> options, HV::Binding<T> selection)
        : LabeledValuesPicker(std::move(options), std::move(selection), LabelBuilder())
    {
    }
    template<LabeledValue T>
    LabeledValuesPicker(const QString& title, QList<T> options, HV::Binding<T> selection)
        : LabeledValuesPicker(std::move(options), std::move(selection), titleLabel(title))
    {
    }
    template<LabeledValue T>
    LabeledValuesPicker(const QString& title, const QString& systemImage, QList<T> options, HV::Binding<T> selection)
        : LabeledValuesPicker(std::move(options), std::move(selection), titleLabel(title, systemImage))
    {
    }

    // Pickers of options with icons, in either display type.
    template<LabeledValueWithIcon T>
    LabeledValuesPicker(QList<T> options, HV::Binding<T> selection, DisplayType displayType, LabelBuilder label)
        : LabeledValuesPicker(rowsOf(options), indexBinding(options, std::move(selection)), std::move(label),
                              displayType)
    {
    }
    template<LabeledValueWithIcon T>
    LabeledValuesPicker(const QString& title, QList<T> options, HV::Binding<T> selection, DisplayType displayType)
        : LabeledValuesPicker(std::move(options), std::move(selection), displayType, titleLabel(title))
    {
    }
    template<LabeledValueWithIcon T>
    LabeledValuesPicker(const QString& title, const QString& systemImage, QList<T> options, HV::Binding<T> selection,
                        DisplayType displayType)
        : LabeledValuesPicker(std::move(options), std::move(selection), displayType, titleLabel(title, systemImage))
    {
    }

    DisplayType displayType() const { return m_displayType; }
    // The rows, in the options' order.
    int count() const { return int(m_rows.size()); }
    QString text(int row) const { return m_rows.value(row).text; }
    QIcon icon(int row) const { return m_rows.value(row).icon; }
    // The row shown as chosen; -1 for none.
    int currentIndex() const;

    // The title view; null without a title.
    QWidget* labelView() const { return m_labelView; }
    // The pop-up (label display type), else null.
    QComboBox* comboBox() const { return m_comboBox; }
    // The segments (icon display type), else none.
    QList<QToolButton*> segments() const { return m_segments; }

    // Shows the binding's value again.
    void refresh();
    // Refreshes whenever the sender emits the signal (while both live).
    template<typename Sender, typename Signal>
    LabeledValuesPicker* refreshOn(const Sender* sender, Signal signal)
    {
        QObject::connect(sender, signal, this, [this] { refresh(); });
        return this;
    }

protected:
    struct Row final
    {
        QString text;
        QIcon icon;
    };

    LabeledValuesPicker(QList<Row> rows, HV::Binding<int> selectedIndex, LabelBuilder label, DisplayType displayType);

    template<LabeledValue T>
    static QList<Row> rowsOf(const QList<T>& options)
    {
        QList<Row> rows;
        rows.reserve(options.size());
        for (const T& option : options) {
            if constexpr (LabeledValueWithIcon<T>)
                rows.append(Row{QString(option.label()), QIcon(option.icon())});
            else
                rows.append(Row{QString(option.label()), QIcon()});
        }
        return rows;
    }

    // The selection as the index of its row: -1 when it is not among the
    // options; writing an index stores that option.
    template<LabeledValue T>
    static HV::Binding<int> indexBinding(QList<T> options, HV::Binding<T> selection)
    {
        return HV::Binding<int>(
            [options, selection] {
                const T chosen = selection.get();
                for (qsizetype index = 0; index < options.size(); ++index) {
                    if (options.at(index) == chosen)
                        return int(index);
                }
                return -1;
            },
            [options, selection](const int& index) {
                if (index >= 0 && index < options.size())
                    selection.set(options.at(index));
            });
    }

private:
    void buildSegments();

    QList<Row> m_rows;
    HV::Binding<int> m_selectedIndex;
    DisplayType m_displayType;
    QWidget* m_labelView = nullptr;
    QComboBox* m_comboBox = nullptr;
    QButtonGroup* m_segmentGroup = nullptr;
    QList<QToolButton*> m_segments;
    HV::ControlTie* m_tie = nullptr;
};
