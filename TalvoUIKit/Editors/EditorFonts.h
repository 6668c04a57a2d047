#pragma once

#include <QFont>

// The smaller fonts of the editors' rows, made from a widget's font: the
// footnote (the bound texts of sliders) and the subheadline (explanations
// under a setting).
namespace TalvoUIKit {

QFont footnoteFont(QFont font);
QFont subheadlineFont(QFont font);

} // namespace TalvoUIKit
