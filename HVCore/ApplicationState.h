#pragma once

// Stand-in for the application-state report, which lands with its own work:
// only what the application set-up and the preferences item need. Replace
// this file by the full report when it is merged.

#include <QString>

// One item of the application-state report.
struct ApplicationStateItem final
{
    QString name;
    bool requiresAdditionalTrailingNewLine = false;
    QString value;
};

// Describes the running application in support and crash reports.
class ApplicationStateProvider
{
public:
    virtual ~ApplicationStateProvider() = default;
};

// The provider of a program without report items of its own.
class BasicApplicationStateProvider : public ApplicationStateProvider
{
};
