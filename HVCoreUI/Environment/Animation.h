#pragma once

#include <QByteArray>
#include <QVariant>

class QObject;
class QPropertyAnimation;

// The one default animation of the interface, and the switch that turns
// every animation off (tests do; so may a user's setting). With animations
// off, an animation jumps to its end at once.
namespace HV::Animation {

bool areEnabled();
void setEnabled(bool enabled);

// The default animation's length: 0.35 s, or 0 while animations are off.
int defaultDurationMilliseconds();

// An animation of the target's property to `endValue` with the default
// length and an ease-in-out curve, owned by the target; not yet started.
QPropertyAnimation* makeDefault(QObject* target, const QByteArray& property, const QVariant& endValue);

} // namespace HV::Animation
