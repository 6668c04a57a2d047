/*
 * Supplies the fixed, localized texts of two warnings and leaves everything else to the base
 * class.
 */
#include "TalvoUIKit/Editors/QualityWarningViews.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"

#include "HVCore/Localization/Localized.h"

// The text is looked up once, on construction, so an existing view keeps the wording it was made
// with.
CustomQualityWarningView::CustomQualityWarningView(QWidget* parent)
    : WarningView(Localized(QStringLiteral("Custom quality is an advanced option. Misconfiguring it can cause "
                                           "unexpected results or conversion failures."),
                            HV::Bundle::talvoUIKit()),
                  parent)
{
}

// Same pattern as the custom quality warning; the two differ only in their text.
CopyQualityWarningView::CopyQualityWarningView(QWidget* parent)
    : WarningView(Localized(QStringLiteral("Copy option copies the track without modification. Make sure that the "
                                           "input format is compatible with the output container. Compatible tracks "
                                           "are already copied by default, this option should only be used in very "
                                           "rare cases."),
                            HV::Bundle::talvoUIKit()),
                  parent)
{
}
