/*
 * Forwards its arguments to the editor kit's rows; drawing and the handling of the binding stay in
 * those base classes.
 */
#include "Talvo_4/Shared/FixedImageWidthComponents.h"

FixedImageLabel::FixedImageLabel(const QString& title, const QString& systemImage, QWidget* parent)
    : TalvoUIKit::FixedImageLabel(title, systemImage, parent)
{
}

FixedImageSizeToggle::FixedImageSizeToggle(const QString& title, const QString& systemImage, HV::Binding<bool> isOn,
                                           QWidget* parent)
    : TalvoUIKit::FixedImageSizeToggle(title, systemImage, std::move(isOn), parent)
{
}
