#pragma once

#include "HVCore/Application/ApplicationState.h"

class ConversionGroup;

// The application's state report: the core's items, then one item per
// conversion group of the queue (its customizations, preset and files), and
// one window line per top-level window. Main thread.
class TalvoApplicationStateProvider final : public BasicApplicationStateProvider
{
public:
    QList<ApplicationStateItem> stateItems() override;
    QStringList windowDescriptions() override;

    // The item of one group.
    static ApplicationStateItem groupItem(ConversionGroup& group);
};
