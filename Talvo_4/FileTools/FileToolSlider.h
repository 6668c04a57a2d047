#pragma once

#include "HVCoreUI/Bindings/Binding.h"

#include <QString>

class QWidget;

namespace FileToolSlider {

// The whole-number row of the file tools: the title, the lower bound, a
// slider, the upper bound and a number field, all editing the bound value
// (multiplier 1); edits are clamped to the range.
QWidget* make(const QString& title, HV::Binding<qint64> value, qint64 lowerBound, qint64 upperBound,
              QWidget* parent = nullptr);

} // namespace FileToolSlider
