/*
 * Maps a picture transformation to a symbol name and turns that name into an icon, so pickers and
 * other views draw the same symbol for the same value.
 */
#include "Talvo_4/SettingsPanes/GroupCustomizations+Transform.h"

#include "HVCoreUI/Symbols/SymbolImage.h"

QString transformSymbolName(GroupCustomizations::Transform transform)
{
    using Transform = GroupCustomizations::Transform;
    switch (Transform::Value(transform)) {
    case Transform::none:
        return QStringLiteral("square");
    case Transform::ninetyDegreesClockwise:
        return QStringLiteral("rotate.right");
    case Transform::ninetyDegreesCounterClockwise:
        return QStringLiteral("rotate.left");
    case Transform::hundredAndEightyDegress:
        return QStringLiteral("arrow.trianglehead.2.clockwise.rotate.90");
    case Transform::flipHorizontally:
        return QStringLiteral("arrow.trianglehead.left.and.right.righttriangle.left.righttriangle.right");
    case Transform::flipVertically:
        return QStringLiteral("arrow.trianglehead.up.and.down.righttriangle.up.righttriangle.down");
    }
    // Reached only by a value that matches no case above; it then looks like none instead of
    // giving an empty symbol name.
    return QStringLiteral("square");
}

QIcon icon(GroupCustomizations::Transform transform)
{
    return HV::symbolIcon(transformSymbolName(transform));
}
