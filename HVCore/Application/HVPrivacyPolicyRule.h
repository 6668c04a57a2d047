#pragma once

#include "HVCore/Settings/TypedKey.h"

#include <QList>
#include <QString>

#include <optional>

// A user switch the privacy settings pane shows, over a Boolean setting.
struct HVPrivacyPolicyRule final
{
    QString name;
    TypedKey<bool> settingsKey;
    std::optional<QString> description;
    // The switch shows the opposite of the stored value and stores the
    // opposite of what the user sets.
    bool reversePreferencesLogic = false;

    // Whether the switch is on for the stored (or default) value.
    bool isSwitchOn(bool storedValue) const { return storedValue != reversePreferencesLogic; }
    // The value to store when the user sets the switch.
    bool storedValueForSwitch(bool switchOn) const { return switchOn != reversePreferencesLogic; }
};

// The rules the privacy settings pane shows, one switch each. Main thread.
class HVPrivacyPoliciesProvider final
{
public:
    HVPrivacyPoliciesProvider() = delete;

    static QList<HVPrivacyPolicyRule>& privacyPolicies();
};
