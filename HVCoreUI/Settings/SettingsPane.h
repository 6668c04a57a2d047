#pragma once

#include "HVCoreUI/Settings/SettingsPaneIconConfiguration.h"

#include <QIcon>
#include <QString>
#include <QStringList>

class QWidget;

// One pane of the settings window: the window lists the panes the
// application hands it in a sidebar and shows the selected one's content.
// The identifier ("com.halvard.settings.privacy") is the pane's identity in
// the window: the selection, the row and its content. The name and the
// phrases come localized. Main thread.
class SettingsPane
{
public:
    virtual ~SettingsPane() = default;

    // The picture of the pane's sidebar row.
    virtual QIcon icon() const = 0;
    virtual QString id() const = 0;
    virtual QString name() const = 0;
    // Whether the window wraps the content in a vertical scroll area.
    virtual bool requiresScrollView() const { return false; }
    // What the search field finds the pane by (its name is not searched).
    virtual QStringList searchablePhrases() const { return {}; }
    // The pane's content, made anew each time the pane is selected; the
    // caller owns it.
    virtual QWidget* makeBody() const = 0;
};

// A pane that also describes its icon as a coloured tile. Its row picture
// is, unless it gives its own, the plain symbol of the tile.
class EnhancedIconSettingsPane : public SettingsPane
{
public:
    virtual SettingsPaneIconConfiguration enhancedIcon() const = 0;
    QIcon icon() const override;
};
