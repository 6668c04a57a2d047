/*
 * Tests the slider in two layers: the ViewModel's mapping between values and places as plain
 * arithmetic, then the widget under simulated mouse events. The fixture holds the selection and
 * hands the slider a binding that reads and writes it, counting the writes, so a test can tell an
 * untouched selection from one rewritten with the same value. Mouse positions are computed from
 * the slider's own track, whose left edge depends on the labels.
 */
#include "Talvo_4/FileTools/RangeSlider.h"

#include "HVCoreUI/tests/support/Screenshots.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Range = RangeSlider::Range;
using Thumb = RangeSlider::ThumbPosition;

// 200 points cover the 10 units from 10 to 20, so a unit is 20 points and 15 lies at x = 100; y is
// half the height.
TEST(RangeSliderModel, MapsValuesAndPlaces)
{
    const RangeSlider::ViewModel model{{10, 20}, QSizeF(200, 30)};
    EXPECT_EQ(model.rangeLength(), 10);
    EXPECT_EQ(model.position(15), QPointF(100, 15));
    EXPECT_EQ(model.position(25), QPointF(300, 15)); // not clamped
    EXPECT_EQ(model.rightThumbLocation({12, 20}), QPointF(200, 15));
    struct Case
    {
        qreal x;
        double value;
    };
    // x = 50 is a quarter of the width, giving 10 + 0.25 × 10 = 12.5. Places outside the track are
    // held at its ends, and NaN must give the lower bound instead of spreading into the selection.
    const QList<Case> cases{{50, 12.5}, {0, 10}, {200, 20}, {-40, 10}, {500, 20},
                            {std::numeric_limits<qreal>::quiet_NaN(), 10}};
    for (const Case& row : cases)
        EXPECT_DOUBLE_EQ(model.newThumbLocation(QPointF(row.x, 3)), row.value) << row.x;

    // A range of length 0 would mean dividing by zero, and a default QSizeF has the width -1; both
    // fall back to the lower bound.
    const RangeSlider::ViewModel empty{{0, 0}, QSizeF(200, 30)};
    EXPECT_EQ(empty.position(0), QPointF(0, 0));
    EXPECT_EQ(empty.newThumbLocation(QPointF(120, 0)), 0);
    const RangeSlider::ViewModel unsized{{0, 10}, QSizeF()};
    EXPECT_EQ(unsized.newThumbLocation(QPointF(120, 0)), 0);
}

std::optional<QString> seconds(double value)
{
    return QString::number(value, 'f', 1) + QStringLiteral(" s");
}

class RangeSliderTest : public ::testing::Test
{
protected:
    // Replaces the slider and resets what the last one wrote. The selection is set first, since
    // the binding's getter reads it.
    void make(Range full, Range selection, RangeSlider::Formatter formatter = &seconds)
    {
        m_selection = selection;
        m_writes = 0;
        m_slider = std::make_unique<RangeSlider>(
            full, HV::Binding<Range>([this] { return m_selection; },
                                     [this](const Range& value) {
                                         m_selection = value;
                                         ++m_writes;
                                     }),
            std::move(formatter));
        m_slider->resize(400, m_slider->sizeHint().height());
        m_slider->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_slider.get()));
    }

    QPoint centre(Thumb thumb) const { return m_slider->thumbCentre(thumb).toPoint(); }
    // The slider's x of a value.
    int place(double value) const
    {
        // The model counts x from the track's left edge, widget events from the widget's. On a
        // 200-pixel track starting at 50, the value 30 of 0 to 100 gives 50 + 60 = 110.
        return m_slider->trackArea().left() + int(std::lround(m_slider->model().position(value).x()));
    }

    // Presses a thumb and moves through the xs, then lets go at the last.
    void drag(Thumb thumb, std::initializer_list<int> xs)
    {
        const QPoint start = centre(thumb);
        QTest::mousePress(m_slider.get(), Qt::LeftButton, Qt::NoModifier, start);
        QPoint last = start;
        for (const int x : xs) {
            last = QPoint(x, start.y());
            QTest::mouseMove(m_slider.get(), last);
        }
        QTest::mouseRelease(m_slider.get(), Qt::LeftButton, Qt::NoModifier, last);
    }

    // Declared before m_slider and so destroyed after it: the binding refers to these two members
    // for as long as the slider lives.
    Range m_selection;
    int m_writes = 0;
    std::unique_ptr<RangeSlider> m_slider;
};

TEST_F(RangeSliderTest, DragsEndsWithoutCrossing)
{
    make({0, 100}, {20, 80});
    EXPECT_EQ(m_slider->model().geometrySize, QSizeF(m_slider->trackArea().size()));
    drag(Thumb::left, {place(30), place(40)});
    // At most 400 pixels cover 100 units, so a pixel is a quarter unit or more and a drag cannot
    // hit 40 exactly.
    EXPECT_NEAR(m_selection.lowerBound, 40, 0.5);
    EXPECT_EQ(m_selection.upperBound, 80);
    EXPECT_FALSE(m_slider->isHeld(Thumb::left));

    // Past the left thumb: the end stays at the last value accepted.
    drag(Thumb::right, {place(60), place(45), place(30), place(10)});
    EXPECT_NEAR(m_selection.upperBound, 45, 0.5);
    EXPECT_NEAR(m_selection.lowerBound, 40, 0.5);

    // Beyond the track's ends: clamped.
    drag(Thumb::right, {place(90), m_slider->width() + 50});
    EXPECT_EQ(m_selection.upperBound, 100);
    drag(Thumb::left, {place(20), -80});
    EXPECT_EQ(m_selection.lowerBound, 0);
}

TEST_F(RangeSliderTest, WaitsForTenPointsAndHoldsOnAClick)
{
    make({0, 100}, {20, 80});
    const QPoint start = centre(Thumb::left);
    QTest::mousePress(m_slider.get(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(m_slider.get(), start + QPoint(9, 0));
    EXPECT_EQ(m_writes, 0);
    EXPECT_FALSE(m_slider->isHeld(Thumb::left));
    // 12 points pass the threshold that 9 did not, and this single move makes the first write.
    QTest::mouseMove(m_slider.get(), start + QPoint(12, 0));
    EXPECT_EQ(m_writes, 1);
    EXPECT_TRUE(m_slider->isHeld(Thumb::left));
    const QImage held = HV::Testing::saveScreenshot(m_slider.get(), QStringLiteral("RangeSlider-held"));
    QTest::mouseRelease(m_slider.get(), Qt::LeftButton, Qt::NoModifier, start + QPoint(12, 0));
    EXPECT_FALSE(m_slider->isHeld(Thumb::left));

    // A click holds the thumb and changes nothing; so does a click on the
    // track beside the thumbs.
    m_writes = 0;
    QTest::mouseClick(m_slider.get(), Qt::LeftButton, Qt::NoModifier, centre(Thumb::right));
    EXPECT_TRUE(m_slider->isHeld(Thumb::right));
    QTest::mouseClick(m_slider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(place(50), centre(Thumb::right).y()));
    EXPECT_EQ(m_writes, 0);
    HV::Testing::saveScreenshot(m_slider.get(), QStringLiteral("RangeSlider-clicked"));
}

TEST_F(RangeSliderTest, EqualEndsMoveOnlyRightward)
{
    make({0, 100}, {50, 50});
    // Both thumbs share one centre, so the press cannot tell them apart; the direction decides.
    // Leftward moves would put the upper end below 50 and are refused.
    drag(Thumb::right, {place(40), place(30)});
    EXPECT_EQ(m_selection, (Range{50, 50}));
    drag(Thumb::right, {place(60), place(70)});
    EXPECT_EQ(m_selection.lowerBound, 50);
    EXPECT_NEAR(m_selection.upperBound, 70, 0.5);
}

TEST_F(RangeSliderTest, LabelsComeFromTheFormatter)
{
    make({0, 100}, {20, 80});
    EXPECT_GT(m_slider->trackArea().left(), RangeSlider::spacing);
    const QImage labelled = HV::Testing::saveScreenshot(m_slider.get(), QStringLiteral("RangeSlider-labelled"));
    EXPECT_TRUE(HV::Testing::hasInk(labelled, QRect(0, RangeSlider::valueLabelRoom, m_slider->trackArea().left(),
                                                    RangeSlider::rowHeight)));

    // Without a text the label goes together with its room, and the track fills the widget.
    make({0, 100}, {20, 80}, [](double) { return std::optional<QString>(); });
    EXPECT_EQ(m_slider->trackArea().left(), 0);
    EXPECT_EQ(m_slider->trackArea().width(), m_slider->width());
}

// No length (a file of duration 0): disabled, both thumbs at the start.
TEST_F(RangeSliderTest, AnEmptyRangeIsDisabled)
{
    make({0, 0}, {0, 0});
    EXPECT_FALSE(m_slider->isEnabled());
    EXPECT_EQ(centre(Thumb::left), centre(Thumb::right));
    // In an empty range a value has no place of its own, so the moves are given in plain pixels
    // past the threshold.
    drag(Thumb::right, {place(0) + 40, place(0) + 80});
    EXPECT_EQ(m_writes, 0);
    HV::Testing::saveScreenshot(m_slider.get(), QStringLiteral("RangeSlider-disabled"));
}

} // namespace
