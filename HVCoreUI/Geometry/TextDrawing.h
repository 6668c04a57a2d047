#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

namespace HV::Text {

// How a text is drawn: its font and, when given, its colour (otherwise the
// painter's pen).
struct TextAttributes final
{
    QFont font;
    std::optional<QColor> foregroundColor;
};

// The size the text needs when it wraps at maximumWidth (unlimited height).
QSizeF size(const QString& text, const TextAttributes& attributes, qreal maximumWidth);
// Draws the text, wrapped at the rectangle's width, centred in the
// rectangle; returns the rectangle it was drawn in.
QRectF drawCentered(QPainter& painter, const QString& text, const QRectF& rect, const TextAttributes& attributes);
// Draws the text on one line so that its box ends at point's x, its top at
// point's y; returns the text's size. Without attributes the painter's font
// and pen apply.
QSizeF drawRightAligned(QPainter& painter, const QString& text, const QPointF& point,
                        const std::optional<TextAttributes>& attributes = std::nullopt);
// The text shortened in its middle to fit the width on one line: unchanged
// when it fits; else the characters around the middle are replaced by
// "...", one more character on each side at each step, until a candidate
// fits. Characters are what the user sees as one (grapheme clusters). When
// none fits, "..." alone.
QString truncatingMiddle(const QString& text, qreal width, const TextAttributes& attributes);

} // namespace HV::Text
