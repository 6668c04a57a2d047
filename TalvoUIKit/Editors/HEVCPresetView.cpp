/*
 * Stacks the automatic setup menu above the default video editor, both working on the same preset,
 * so that a chosen setup and the single controls change one object.
 */
#include "TalvoUIKit/Editors/HEVCPresetView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/AutomaticSetupEntries.h"
#include "TalvoUIKit/Editors/VideoPresetDefaultView.h"

#include "HVCore/Localization/Localized.h"

#include <QVBoxLayout>

HEVCPresetView::HEVCPresetView(HEVCPreset& preset, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The menu's entries are made once, from the HEVC setups.
    m_automaticSetup = new AutomaticSetupView(AutomaticSetups::menuEntries(preset, AutomaticSetups::hevcSetups()), this);
    column->addWidget(m_automaticSetup);
    m_defaultView = new VideoPresetDefaultView(preset, this);
    column->addWidget(m_defaultView);
}
