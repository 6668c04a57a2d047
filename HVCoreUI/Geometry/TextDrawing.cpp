/*
 * Measures, draws and shortens text with Qt's font metrics. Drawing measures first and then places
 * the text in a box of exactly that size, so measuring and drawing have to use the same font and
 * the same wrapping flags. The painter's font and pen are restored after each drawing.
 */
#include "HVCoreUI/Geometry/TextDrawing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <limits>
#include <vector>

namespace HV::Text {

namespace {

const QString ellipsis = QStringLiteral("...");

qreal singleLineWidth(const QString& text, const QFontMetricsF& metrics)
{
    return metrics.horizontalAdvance(text);
}

// The positions at which the text's user-perceived characters begin, and
// its length at the end.
std::vector<qsizetype> characterBoundaries(const QString& text)
{
    std::vector<qsizetype> boundaries;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // toNextBoundary() returns -1 past the end, which stops the loop. "abc" gives 0, 1, 2, 3; an
    // empty text gives a single 0.
    for (qsizetype position = 0; position >= 0; position = finder.toNextBoundary())
        boundaries.push_back(position);
    if (boundaries.empty() || boundaries.back() != text.size())
        boundaries.push_back(text.size());
    return boundaries;
}

void applyColor(QPainter& painter, const TextAttributes& attributes)
{
    painter.setFont(attributes.font);
    if (attributes.foregroundColor)
        painter.setPen(*attributes.foregroundColor);
}

} // namespace

QSizeF size(const QString& text, const TextAttributes& attributes, qreal maximumWidth)
{
    const QFontMetricsF metrics(attributes.font);
    const QRectF box(0, 0, maximumWidth, std::numeric_limits<qreal>::max() / 4);
    return metrics.boundingRect(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text).size();
}

QRectF drawCentered(QPainter& painter, const QString& text, const QRectF& rect, const TextAttributes& attributes)
{
    const QRectF normal = rect.normalized();
    const QSizeF measured = size(text, attributes, normal.width());
    // Only the box is centred; the wrapped lines inside it stay left-aligned. Text taller than the
    // rectangle extends equally above and below it.
    const QRectF drawn(normal.left() + (normal.width() - measured.width()) * 0.5,
                       normal.top() + (normal.height() - measured.height()) * 0.5, measured.width(), measured.height());
    painter.save();
    applyColor(painter, attributes);
    painter.drawText(drawn, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    painter.restore();
    return drawn;
}

QSizeF drawRightAligned(QPainter& painter, const QString& text, const QPointF& point,
                        const std::optional<TextAttributes>& attributes)
{
    painter.save();
    if (attributes)
        applyColor(painter, *attributes);
    // Read after the attributes are applied, so that the width is measured in the font that is
    // drawn.
    const QFontMetricsF metrics(painter.font());
    const QSizeF measured(singleLineWidth(text, metrics), metrics.height());
    painter.drawText(QRectF(QPointF(point.x() - measured.width(), point.y()), measured),
                     Qt::TextSingleLine | Qt::AlignLeft | Qt::AlignTop, text);
    painter.restore();
    return measured;
}

QString truncatingMiddle(const QString& text, qreal width, const TextAttributes& attributes)
{
    const QFontMetricsF metrics(attributes.font);
    if (singleLineWidth(text, metrics) <= width)
        return text;
    const std::vector<qsizetype> boundaries = characterBoundaries(text);
    // The last boundary is the end of the text, not the start of a character.
    const qsizetype characterCount = qsizetype(boundaries.size()) - 1;
    // Both indexes count characters, not UTF-16 units, and start at the same place. For "abcde"
    // both are 2, and the first step to 1 and 3 gives "a...de"; the next gives "...e".
    qsizetype leftEnd = characterCount / 2;
    qsizetype rightStart = characterCount / 2;
    while (leftEnd > 0 && rightStart < characterCount) {
        --leftEnd;
        ++rightStart;
        // Cutting at boundaries keeps surrogate pairs and combining marks whole.
        const QString candidate = text.left(boundaries[size_t(leftEnd)]) + ellipsis
                                  + text.mid(boundaries[size_t(rightStart)]);
        if (singleLineWidth(candidate, metrics) <= width)
            return candidate;
    }
    // Returned without being measured, so it can be wider than the width asked for. A text of one
    // character that does not fit comes straight here.
    return ellipsis;
}

} // namespace HV::Text
