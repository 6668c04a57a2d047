#pragma once

#include <QIcon>
#include <QImage>
#include <QPalette>

// Ready-made images: made once on first use and kept for the run. Call them
// once the application exists (they are icons of the interface).
namespace HV::StandardImages {

// The application's icon (the window icon the application set).
QIcon applicationIcon();
// The two settings-pane pictures of the library's resources.
QIcon advancedSettings();
QIcon generalSettings();
// The privacy pane's picture and the maker's rounded logo.
QIcon privacySettings();
QIcon logoRounded();
// Status symbols in their fixed colours.
QIcon greenCheck();      // "checkmark.circle.fill", green
QIcon redCross();        // "multiply.circle.fill", red
QIcon redExclamation();  // "exclamationmark.circle.fill", red
QIcon yellowWarning();   // "exclamationmark.triangle.fill", yellow

// The standard status colours.
QColor green();
QColor red();
QColor yellow();

// A copy of the image with a plus badge in its bottom right corner: the
// "plus" symbol, 8 × 8, in the palette's text colour on a disc of its
// window colour.
QImage badgedWithPlus(const QImage& image, const QPalette& palette);

} // namespace HV::StandardImages
