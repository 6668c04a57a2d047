/*
 * Registers the kit's texts and installs the function that creates the filter-chain editor. The
 * function receives the parent widget and returns a new editor for the given preset.
 */
#include "TalvoUIKit/TalvoUIKit.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/DocumentEditors/ImageFilterEditorView.h"
#include "TalvoUIKit/Editors/EditFiltersSection.h"

#include "HVCore/Localization/HVLocalizationCenter.h"

namespace TalvoUIKit {

void initialize()
{
    HVLocalizationCenter::shared().registerBundle(HV::Bundle::talvoUIKit(), QStringLiteral("com.halvard.TalvoUIKit"));
    // The picture presets' "Filters" section opens the filter-chain editor.
    EditFiltersSection::setFilterEditorFactory(
        [](ImagePreset& preset, QWidget* parent) -> QWidget* { return new ImageFilterEditorView(preset, parent); });
}

} // namespace TalvoUIKit
