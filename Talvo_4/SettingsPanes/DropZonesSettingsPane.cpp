/*
 * Describes the drop zones pane to the settings framework: its identifier, localized name, search
 * phrases, icon and content. The pane holds no zones itself; the view from makeBody() shows and
 * changes them.
 */
#include "Talvo_4/SettingsPanes/DropZonesSettingsPane.h"

#include "Talvo_4/SettingsPanes/DropZonesSettingsView.h"
#include "Talvo_4/Shared/SettingsPaneIdentifiers.h"

#include "HVCoreUI/Images/Color+Adjustment.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QWidget>

#include <memory>

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const SettingsPaneIconConfiguration& DropZonesSettingsPane::iconConfiguration()
{
    // The desktop's system purple.
    static const SettingsPaneIconConfiguration configuration(QStringLiteral("dot.circle.and.pointer.arrow"),
                                                             HV::Color::darker(QColor(175, 82, 222), 0.4));
    return configuration;
}

QString DropZonesSettingsPane::id() const
{
    return SettingsPaneIdentifiers::dropZones;
}

QString DropZonesSettingsPane::name() const
{
    return Localized(QStringLiteral("Drop Zones"), HVBundle::main());
}

QStringList DropZonesSettingsPane::searchablePhrases() const
{
    return {Localized(QStringLiteral("Drop Zones"), HVBundle::main()),
            Localized(QStringLiteral("New Drop Zone"), HVBundle::main())};
}

// Each call makes a new view without a parent; the caller has to place it.
QWidget* DropZonesSettingsPane::makeBody() const
{
    return new DropZonesSettingsView();
}
