/*
 * Keeps a process-wide on/off flag and makes property animations whose length depends on it.
 */
#include "HVCoreUI/Environment/Animation.h"

#include <QEasingCurve>
#include <QPropertyAnimation>

#include <atomic>

namespace HV::Animation {

namespace {

std::atomic<bool>& enabledFlag()
{
    static std::atomic<bool> enabled = true;
    return enabled;
}

} // namespace

bool areEnabled()
{
    return enabledFlag();
}

void setEnabled(bool enabled)
{
    enabledFlag() = enabled;
}

int defaultDurationMilliseconds()
{
    return areEnabled() ? 350 : 0;
}

QPropertyAnimation* makeDefault(QObject* target, const QByteArray& property, const QVariant& endValue)
{
    auto* animation = new QPropertyAnimation(target, property, target);
    // The length is read once, here: switching animations off later does not shorten this one.
    animation->setDuration(defaultDurationMilliseconds());
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    // With no start value set, the animation begins at the property's value when it starts.
    animation->setEndValue(endValue);
    return animation;
}

} // namespace HV::Animation
