#pragma once

#include "HVCoreUI/Settings/SettingsPane.h"

// The settings pane of the drop zones ("com.halvard.talvo.drop.zones"): the
// list of the user's zones, reordered by drag, each edited or deleted from
// its row, and "Add"; every change is saved at once (DropZonesSettingsView).
// Its sidebar row shows the tile's plain symbol. Main thread.
class DropZonesSettingsPane final : public EnhancedIconSettingsPane
{
public:
    // The pane's tile: "dot.circle.and.pointer.arrow" on the system purple
    // darkened by 0.4, shared by the explanation header.
    static const SettingsPaneIconConfiguration& iconConfiguration();

    QString id() const override;
    QString name() const override;
    // The list's title and the editor's, which "Add" opens.
    QStringList searchablePhrases() const override;
    QWidget* makeBody() const override;
    SettingsPaneIconConfiguration enhancedIcon() const override { return iconConfiguration(); }
};
