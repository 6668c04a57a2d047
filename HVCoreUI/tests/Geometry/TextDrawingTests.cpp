/*
 * Checks the shortening of text in its middle, and the measuring, wrapping and placing of drawn
 * text. Expected widths come from Qt's metrics for the same font and not from fixed numbers.
 * Drawing goes into an image that is then searched for ink.
 */
#include "HVCoreUI/Geometry/TextDrawing.h"

#include "HVCoreUI/tests/support/Screenshots.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Sized in pixels, so the measurements do not depend on the resolution of the screen.
HV::Text::TextAttributes monospace()
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(12);
    return {font, QColor(Qt::black)};
}

} // namespace

TEST(TextDrawing, TruncatingMiddleTriesTheCandidatesInTurn)
{
    QFont proportional(QStringLiteral("DejaVu Sans"));
    proportional.setPixelSize(12);
    const HV::Text::TextAttributes attributes{proportional, std::nullopt};
    const QFontMetricsF metrics(proportional);
    const QString text = QStringLiteral("ABCDEFGHIJ");
    // Each candidate is returned at exactly its own width, which every
    // earlier (longer) candidate exceeds: so they are tried in this order.
    const char* const candidates[] = {"ABCDEFGHIJ", "ABCD...GHIJ", "ABC...HIJ", "AB...IJ", "A...J"};
    for (const char* candidate : candidates) {
        const QString expected = QString::fromLatin1(candidate);
        // The small surplus keeps a rounding error from rejecting a candidate at its own width.
        EXPECT_EQ(HV::Text::truncatingMiddle(text, metrics.horizontalAdvance(expected) + 0.01, attributes), expected);
    }
    // None fits: the ellipsis alone.
    EXPECT_EQ(HV::Text::truncatingMiddle(text, 1, attributes), QStringLiteral("..."));
    EXPECT_EQ(HV::Text::truncatingMiddle(QString(), 0, attributes), QString());
    // Characters are what the user sees: a flag (two regional indicators,
    // each two UTF-16 units) is never split.
    const QString flags = QStringLiteral("ab\U0001F1E9\U0001F1EAcdef\U0001F1E9\U0001F1EAghij");
    // Stays below the full width, so the text has to be shortened at each step, with the cut
    // falling at different places.
    for (qreal width = 10; width < metrics.horizontalAdvance(flags); width += 3) {
        const QString shortened = HV::Text::truncatingMiddle(flags, width, attributes);
        // Both halves of a flag begin with this high surrogate, so a whole flag adds two to the
        // count. An odd count means that half a flag was left.
        EXPECT_EQ(shortened.count(QChar(0xD83C)) % 2, 0) << width;
        for (qsizetype index = 0; index < shortened.size(); ++index) {
            // Catches a cut within a surrogate pair. The size is checked first, because a high
            // surrogate may be the last unit.
            if (shortened.at(index).isHighSurrogate()) {
                EXPECT_TRUE(index + 1 < shortened.size() && shortened.at(index + 1).isLowSurrogate()) << width;
            }
        }
    }
}

TEST(TextDrawing, MeasuresWrapsAndPlacesText)
{
    const HV::Text::TextAttributes attributes = monospace();
    const QFontMetricsF metrics(attributes.font);
    const QSizeF oneLine = HV::Text::size(QStringLiteral("word"), attributes, 1000);
    EXPECT_NEAR(oneLine.height(), metrics.height(), 1);
    // Wide enough for "word w" but not for "word word", so each of the four words takes a line of
    // its own.
    const QSizeF wrapped = HV::Text::size(QStringLiteral("word word word word"), attributes, metrics.horizontalAdvance(QStringLiteral("word w")));
    // Less than four full heights, which leaves room for a line spacing that differs from the
    // font's height.
    EXPECT_GT(wrapped.height(), 2.5 * metrics.height());

    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    // A new image has undefined pixels; the white ground makes the ink checks meaningful.
    image.fill(Qt::white);
    QPainter painter(&image);
    const QRectF drawn = HV::Text::drawCentered(painter, QStringLiteral("Centred"), QRectF(0, 0, 200, 100), attributes);
    const QSizeF right = HV::Text::drawRightAligned(painter, QStringLiteral("Right"), QPointF(190, 5), attributes);
    // Ends the painting before the image is saved and examined.
    painter.end();
    HV::Testing::saveScreenshot(image, QStringLiteral("TextDrawing"));
    EXPECT_NEAR(drawn.center().x(), 100, 0.5);
    EXPECT_NEAR(drawn.center().y(), 50, 0.5);
    EXPECT_TRUE(HV::Testing::hasInk(image, drawn.toAlignedRect()));
    EXPECT_NEAR(right.width(), metrics.horizontalAdvance(QStringLiteral("Right")), 0.01);
    // The point given is the top right corner of the text, so its area begins one text width to
    // the left of 190.
    EXPECT_TRUE(HV::Testing::hasInk(image, QRectF(190 - right.width(), 5, right.width(), right.height()).toAlignedRect()));
    // Begins two pixels beyond the point, so that a smoothed edge of the last letter does not
    // count.
    EXPECT_FALSE(HV::Testing::hasInk(image, QRect(192, 0, 8, 30))); // nothing right of the point
}
