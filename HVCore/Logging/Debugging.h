#pragma once

#include <QSet>
#include <QString>

#include <optional>

// Facts about how the process was launched.
class Debugging final
{
public:
    Debugging() = delete;

    // Every launch argument, the executable's path included; repeated
    // arguments are held once. Computed once per process.
    static const QSet<QString>& arguments();
    // True when the launch arguments hold exactly "--debug", unless an
    // override is set.
    static bool isRunningInDebugMode();
    // Replaces the answer of isRunningInDebugMode() (none: the launch
    // arguments decide) and hands back the override it replaces (tests).
    static std::optional<bool> setDebugModeOverride(std::optional<bool> debugMode);
};
