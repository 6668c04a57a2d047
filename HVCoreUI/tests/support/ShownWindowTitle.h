#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace HV::Testing {

// The title the window system shows for the window (its _NET_WM_NAME, as
// Qt wrote it, with whatever Qt added to the widget's own title), under an
// X display; nothing on other platforms or before the window exists.
std::optional<QString> shownWindowTitle(QWidget* window);

} // namespace HV::Testing
