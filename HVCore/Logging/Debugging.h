#pragma once

#include <QSet>
#include <QString>

// Facts about how the process was launched.
class Debugging final
{
public:
    Debugging() = delete;

    // Every launch argument, the executable's path included; repeated
    // arguments are held once. Computed once per process.
    static const QSet<QString>& arguments();
    // True when the launch arguments hold exactly "--debug".
    static bool isRunningInDebugMode();
};
