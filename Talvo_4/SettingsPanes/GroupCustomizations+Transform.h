#pragma once

#include "TalvoUIKit/Editors/PickerOption.h"

#include "TalvoKit/Values/GroupCustomizations.h"

#include <QIcon>
#include <QString>

// The symbols of the picture transformations: a plain square for none, a
// turn to the right or left, a half turn, and the two mirrorings.
QString transformSymbolName(GroupCustomizations::Transform transform);
QIcon icon(GroupCustomizations::Transform transform);

template<>
struct PickerOptionIcon<GroupCustomizations::Transform>
{
    static QIcon icon(GroupCustomizations::Transform transform) { return ::icon(transform); }
};
