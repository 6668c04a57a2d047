/*
 * Asks the filter families in turn to fill one empty parameter view and returns it, or null when
 * there is nothing to show.
 */
#include "TalvoUIKit/DocumentEditors/ImageFilter+Customization.h"

#include "TalvoUIKit/DocumentEditors/BlurImageFilters.h"
#include "TalvoUIKit/DocumentEditors/ColorAdjustmentImageFilters.h"
#include "TalvoUIKit/DocumentEditors/ColorEffectImageFilters.h"
#include "TalvoUIKit/DocumentEditors/ImageFilterCustomizationsView.h"
#include "TalvoUIKit/DocumentEditors/SharpenImageFilters.h"
#include "TalvoUIKit/DocumentEditors/StylizeImageFilters.h"

#include <QFormLayout>

namespace ImageFilterCustomization {

QWidget* customizationView(ImageFilter& filter, QWidget* parent)
{
    auto* view = new ImageFilterCustomizationsView(filter, parent);
    // The chain stops at the first family that knows the class, so no two families add rows to the
    // same view.
    const bool made = BlurImageFilters::addRows(*view) || ColorAdjustmentImageFilters::addRows(*view)
        || ColorEffectImageFilters::addRows(*view) || SharpenImageFilters::addRows(*view)
        || StylizeImageFilters::addRows(*view);
    // Deleting it here also takes it out of the parent.
    if (!made || view->form()->rowCount() == 0) {
        delete view;
        return nullptr;
    }
    return view;
}

} // namespace ImageFilterCustomization
