#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

class SettingsManager;

// The crop rectangles the user saved to reuse, in the order saved
// (duplicates allowed), kept in the application's store under
// "HVSavedCrops" as texts "{{x, y}, {width, height}}". Main thread.
namespace SavedCrops {

// "{{10, 20}, {1280, 720}}"; fractions as short as they read back exactly.
QString text(const QRectF& rect);
// The rectangle of such a text (spaces free, fractions and exponents read);
// none for anything else or a value that is not finite.
std::optional<QRectF> fromText(const QString& text);
// "1280x720 @ (10, 20)": width and height as magnitudes, every number
// truncated toward zero.
QString title(const QRectF& rect);

// The saved rectangles; a text that does not read is skipped and logged.
QList<QRectF> read(const SettingsManager& store);
void write(SettingsManager& store, const QList<QRectF>& rects);
void append(SettingsManager& store, const QRectF& rect);

} // namespace SavedCrops
