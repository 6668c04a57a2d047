#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <functional>

class QWidget;

// Screenshots of views and the checks made on them. Every view test writes
// the PNGs of what it tried into the screenshot folder
// (<build>/screenshots/<test binary>/), where they are looked at when the
// view lands, and checks in them what must show: the size, sample pixels of
// tints and fills, text areas that are not blank.
namespace HV::Testing {

void setScreenshotFolder(const QString& folder);
QString screenshotFolder();

// The widget as drawn (QWidget::grab), or, for a window under a real X
// display, the screen's pixels of the window (so what the window system
// shows, popups and all). Written to <folder>/<name>.png; returned.
QImage saveScreenshot(QWidget* widget, const QString& name);
// Writes an image made otherwise (painted, rendered) the same way.
QImage saveScreenshot(const QImage& image, const QString& name);

// Whether two colours are within `tolerance` in each of red, green, blue
// and alpha.
bool isNear(const QColor& first, const QColor& second, int tolerance = 8);
// The mean colour of the area (the whole image when empty).
QColor meanColor(const QImage& image, const QRect& area = {});
// How many pixels of the area the test accepts.
int countPixels(const QImage& image, const QRect& area, const std::function<bool(const QColor&)>& accepts);
// Whether the area holds drawing: some pixel differs clearly from the
// area's most common colour (text, icons, lines).
bool hasInk(const QImage& image, const QRect& area = {});

} // namespace HV::Testing
