/*
 * Builds a slider and a number field that edit one bound whole number and keep each other in step.
 * Either control's change runs one shared write step, which stores the clamped value in the
 * binding and then shows it in both. The row is the context of both connections, so they end with
 * it.
 */
#include "Talvo_4/FileTools/FileToolSlider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>

namespace FileToolSlider {

QWidget* make(const QString& title, HV::Binding<qint64> value, qint64 lowerBound, qint64 upperBound, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("integralSlider"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title, row);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    layout->addStretch(1);
    QFont footnote = row->font();
    footnote.setPointSizeF(footnote.pointSizeF() * 0.85);
    auto* lower = new QLabel(QString::number(lowerBound), row);
    lower->setFont(footnote);
    layout->addWidget(lower);
    auto* slider = new QSlider(Qt::Horizontal, row);
    slider->setRange(int(lowerBound), int(upperBound));
    slider->setMinimumWidth(160);
    slider->setAccessibleName(title);
    layout->addWidget(slider, 1);
    auto* upper = new QLabel(QString::number(upperBound), row);
    upper->setFont(footnote);
    layout->addWidget(upper);
    auto* field = new QSpinBox(row);
    field->setRange(int(lowerBound), int(upperBound));
    field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    field->setGroupSeparatorShown(true);
    field->setAccessibleName(title);
    layout->addWidget(field);

    // Read before the signals are connected, so showing the first value writes nothing back. With
    // a range of 1 to 10 and a bound 50, both controls show 10 while the binding keeps 50 until an
    // edit.
    const qint64 current = value.get();
    slider->setValue(int(std::clamp(current, lowerBound, upperBound)));
    field->setValue(int(std::clamp(current, lowerBound, upperBound)));
    auto write = [value, slider, field, lowerBound, upperBound](int edited) {
        const qint64 clamped = std::clamp<qint64>(edited, lowerBound, upperBound);
        value.set(clamped);
        // Without the blockers, moving the other control would emit valueChanged and run this step
        // a second time for one edit.
        const QSignalBlocker blockSlider(slider);
        const QSignalBlocker blockField(field);
        slider->setValue(int(clamped));
        field->setValue(int(clamped));
    };
    QObject::connect(slider, &QSlider::valueChanged, row, write);
    QObject::connect(field, &QSpinBox::valueChanged, row, write);
    return row;
}

} // namespace FileToolSlider
