#include "TalvoUIKit/Editors/IntegralSlider.h"

#include "EditorTestSupport.h"

#include "TalvoUIKit/Editors/ContinuousSlider.h"
#include "TalvoUIKit/Editors/NumberField.h"

#include "TalvoKit/Formats/H264Format.h"
#include "TalvoKit/Queue/ConversionGroup.h"

#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using EditorTesting::localeText;

namespace {

// The bitrate of a real video format, as the slider's 64-bit value.
HV::Binding<qint64> bitrateOf(VideoFormat* format)
{
    return HV::Bindings::convert<qint64>(HV::Binding<int>::property(format, &VideoFormat::bitrate, &VideoFormat::setBitrate));
}

// A window with the slider over a format's bitrate and a second field to
// move the focus to.
struct SliderWindow
{
    explicit SliderWindow(IntegralSlider::Range range, qint64 multiplier = 1)
    {
        auto* layout = new QVBoxLayout(&window);
        slider = new IntegralSlider(QStringLiteral("Bitrate"), bitrateOf(&format), multiplier, range);
        slider->refreshOn(&format, &Format::changed);
        layout->addWidget(slider);
        elsewhere = new QLineEdit;
        layout->addWidget(elsewhere);
        window.resize(460, window.sizeHint().height());
    }

    H264Format format;
    QWidget window;
    IntegralSlider* slider = nullptr;
    QLineEdit* elsewhere = nullptr;
};

} // namespace

// The bound texts are plain numbers of the displayed range; the field's
// width follows the larger bound (and 6 more for a negative lower bound).
TEST(IntegralSlider, ShowsTheDisplayedRangeAndSizesItsField)
{
    struct Case
    {
        IntegralSlider::Range range;
        qint64 multiplier;
        const char* lower;
        const char* upper;
        int width;
    };
    const Case cases[] = {
        {{-100, 100}, 1, "-100", "100", 38},   {{0, 100}, 1, "0", "100", 32},
        {{32, 512}, 1, "32", "512", 38},       {{0, 1000}, 1, "0", "1000", 38},
        {{0, 9999}, 1, "0", "9999", 44},       {{0, 10000}, 1, "0", "10000", 50},
        {{300, 200000}, 1, "300", "200000", 56}, {{1000, 320000}, 1000, "1", "320", 38},
        {{0, 500}, 1000, "1", "1", 32},        {{-5000, 20000}, 10, "1", "2000", 44},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(std::string(entry.lower) + "..." + entry.upper);
        SliderWindow window(entry.range, entry.multiplier);
        EXPECT_EQ(window.slider->lowerBoundLabel()->text(), QString::fromLatin1(entry.lower));
        EXPECT_EQ(window.slider->upperBoundLabel()->text(), QString::fromLatin1(entry.upper));
        EXPECT_EQ(window.slider->field()->width(), entry.width);
        EXPECT_EQ(window.slider->displayedRange().lowerBound, QString::fromLatin1(entry.lower).toLongLong());
    }
}

// Typed numbers are read in the locale, clamped to the displayed range and
// stored times the multiplier, on Return and on leaving the field; the
// field then shows the stored value, grouped. Text that is no number
// changes nothing.
TEST(IntegralSlider, StoresTypedNumbersClampedToTheRange)
{
    struct Case
    {
        IntegralSlider::Range range;
        qint64 multiplier;
        int stored;
        QString shown;
        QString typed;
        int expected;
        QString shownAfter;
    };
    const Case cases[] = {
        {{32, 512}, 1, 128, QStringLiteral("128"), QStringLiteral("1000"), 512, QStringLiteral("512")},
        {{10, 500}, 1, 100, QStringLiteral("100"), QStringLiteral("5"), 10, QStringLiteral("10")},
        {{1000, 320000}, 1000, 128000, QStringLiteral("128"), QStringLiteral("400"), 320000, QStringLiteral("320")},
        {{1000, 320000}, 1000, 128000, QStringLiteral("128"), QStringLiteral("0"), 1000, QStringLiteral("1")},
        {{0, 500}, 1000, 0, QStringLiteral("0"), QStringLiteral("7"), 1000, QStringLiteral("1")},
        {{300, 200000}, 1, 128000, localeText("128,000", "128.000"), localeText("150,000", "150.000"), 150000,
         localeText("150,000", "150.000")},
        {{300, 200000}, 1, 128000, localeText("128,000", "128.000"), QStringLiteral("2500"), 2500,
         localeText("2,500", "2.500")},
        {{-100, 100}, 1, 3, QStringLiteral("3"), QStringLiteral("-250"), -100, QStringLiteral("-100")},
        {{0, 255}, 1, 20, QStringLiteral("20"), QStringLiteral("99999999999999999999"), 255, QStringLiteral("255")},
        {{0, 255}, 1, 20, QStringLiteral("20"), QStringLiteral("abc"), 20, QStringLiteral("20")},
        {{0, 255}, 1, 20, QStringLiteral("20"), localeText("12.5", "12,5"), 20, QStringLiteral("20")},
    };
    for (const bool onReturn : {true, false}) {
        for (const Case& entry : cases) {
            SCOPED_TRACE((entry.typed + (onReturn ? QStringLiteral(" + Return") : QStringLiteral(" + focus out")))
                             .toStdString());
            SliderWindow window(entry.range, entry.multiplier);
            window.format.setBitrate(entry.stored);
            ASSERT_TRUE(HV::Testing::showActivated(&window.window));
            EXPECT_EQ(window.slider->field()->text(), entry.shown);
            if (onReturn)
                EditorTesting::typeAndReturn(window.slider->field(), entry.typed);
            else
                EditorTesting::typeAndLeave(window.slider->field(), entry.typed, window.elsewhere);
            EXPECT_EQ(window.format.bitrate(), entry.expected);
            EXPECT_EQ(window.slider->field()->text(), entry.shownAfter);
        }
    }
}

// The slider's real value is rounded toward zero and clamped; a value set
// elsewhere shows at once, and one outside the range shows unchanged in the
// field with the slider at its end, until the user edits.
TEST(IntegralSlider, DragsRoundTowardZeroAndFollowTheModel)
{
    SliderWindow window({-100, 100});
    window.window.show();
    ContinuousSlider* slider = window.slider->slider();
    struct Case
    {
        double from;
        double to;
        int expected;
    };
    for (const Case& entry : {Case{0.5, 99.7, 99}, Case{10.5, -5.5, -5}, Case{-50.5, -99.2, -99}, Case{0.5, 100, 100}}) {
        EditorTesting::drag(slider, entry.from, entry.to);
        EXPECT_EQ(window.format.bitrate(), entry.expected) << entry.to;
        EXPECT_EQ(slider->value(), entry.expected);
        EXPECT_EQ(window.slider->field()->text(), QString::number(entry.expected));
    }
    HV::Testing::saveScreenshot(&window.window, QStringLiteral("IntegralSlider-dragged"));

    window.format.setBitrate(12345);
    EXPECT_EQ(window.slider->field()->text(), localeText("12,345", "12.345"));
    EXPECT_EQ(slider->value(), 100);
    EXPECT_EQ(window.format.bitrate(), 12345);
    // Keys move by whole numbers from the slider's place.
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(window.format.bitrate(), 99);
}

// The optional form reads an absent value as its default and stores a
// present value from the first edit on, here in a group's customizations.
TEST(IntegralSlider, OptionalFormStartsAtItsDefaultAndStoresPresentValues)
{
    ConversionGroup group(QStringLiteral("Group"), QStringLiteral("slider-group"));
    const HV::Binding<std::optional<qint64>> audioBitrate(
        [&group] { return group.customizations().audioBitrate; },
        [&group](const std::optional<qint64>& value) {
            group.modifyCustomizations([&value](GroupCustomizations& customizations) { customizations.audioBitrate = value; });
        });
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* slider = new IntegralSlider(QStringLiteral("Audio Bitrate"), QStringLiteral("speaker.wave.2"), audioBitrate, 1, 25,
                                      {0, 320});
    slider->refreshOn(&group, &ConversionGroup::customizationsChanged);
    layout->addWidget(slider);
    window.resize(460, window.sizeHint().height());
    window.show();
    EXPECT_EQ(slider->field()->text(), QStringLiteral("25"));
    EXPECT_EQ(slider->slider()->value(), 25);
    EXPECT_FALSE(group.customizations().audioBitrate.has_value());
    HV::Testing::saveScreenshot(&window, QStringLiteral("IntegralSlider-optional"));

    EditorTesting::drag(slider->slider(), 25, 160.4);
    EXPECT_EQ(group.customizations().audioBitrate, std::optional<qint64>(160));
    // Others' changes show; no edit ever stores nothing.
    group.modifyCustomizations([](GroupCustomizations& customizations) { customizations.audioBitrate.reset(); });
    EXPECT_EQ(slider->field()->text(), QStringLiteral("25"));
    EditorTesting::typeAndReturn(slider->field(), QStringLiteral("25"));
    EXPECT_EQ(group.customizations().audioBitrate, std::optional<qint64>(25));
}

TEST(IntegralSliderDeathTest, AMultiplierBelowOneIsAProgrammingError)
{
    H264Format format;
    EXPECT_DEATH(IntegralSlider(bitrateOf(&format), 0, {0, 100}), "Failed assertion");
}
