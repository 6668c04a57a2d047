/*
 * Takes a GIF, an AVIF and a WebP format through the same edits in a view of their own: pick a
 * loop row, commit a frame rate, switch resizing on. The formats outlive those views, so their
 * values can be checked again once all three are edited. The GIF format then serves for a count
 * that no row offers, and the WebP one for the German row texts.
 */
#include "TalvoUIKit/Editors/AnimationView.h"

#include "EditorTestSupport.h"

#include "TalvoUIKit/Editors/IntegralSlider.h"
#include "TalvoUIKit/Editors/NumberField.h"
#include "TalvoUIKit/Editors/OptionPickerRow.h"
#include "TalvoUIKit/Editors/ScalingView.h"

#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/InterfaceLanguage.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

// The loop choices store -1, 0 and 1 to 19; the frame rate stays within 10
// to 50; each of the three formats keeps its own values; a loop count
// outside the choices shows none and stays.
TEST(AnimationView, EditsEachAnimatedFormat)
{
    GIFAnimation::Format gif;
    AVIFAnimation::Format avif;
    WebPAnimation::Format webP;
    // Each case pairs input with the stored result. A rate of 80 is held to 50 and 5 is raised to
    // 10, while 24 lies in the range and stays.
    const struct
    {
        AnimationFormat* format;
        const char* loop;
        qint64 loopCount;
        const char* framerate;
        qint64 stored;
    } cases[] = {
        {&gif, "Do not loop", -1, "80", 50},
        {&avif, "19 loops", 19, "5", 10},
        {&webP, "1 loop", 1, "24", 24},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.loop);
        AnimationView view(*entry.format);
        view.resize(460, view.sizeHint().height());
        view.show();
        QComboBox* box = view.loop()->comboBox();
        // Two special rows, a separator and 19 counts make 22, so a count n sits at row n + 2: "19
        // loops" is row 21.
        ASSERT_EQ(box->count(), 22);
        EXPECT_EQ(box->itemText(0), QStringLiteral("Do not loop"));
        EXPECT_EQ(box->itemText(1), QStringLiteral("Loop forever"));
        EXPECT_EQ(box->itemData(2, Qt::AccessibleDescriptionRole).toString(), QStringLiteral("separator"));
        EXPECT_EQ(box->itemText(3), QStringLiteral("1 loop"));
        EXPECT_EQ(box->itemText(21), QStringLiteral("19 loops"));
        EXPECT_EQ(box->currentText(), QStringLiteral("Loop forever"));
        EditorTesting::pickInPopUp(view.loop()->comboBox(), QString::fromLatin1(entry.loop));
        EXPECT_EQ(entry.format->loopCount(), entry.loopCount);
        EXPECT_EQ(view.framerate()->range(), (IntegralSlider::Range{10, 50}));
        view.framerate()->field()->setText(QString::fromLatin1(entry.framerate));
        Q_EMIT view.framerate()->field()->committed(QString::fromLatin1(entry.framerate));
        EXPECT_EQ(entry.format->integralFramerate(), entry.stored);
        view.scaling()->resizeToggle()->click();
        EXPECT_TRUE(entry.format->scaling().has_value());
    }
    EXPECT_EQ(gif.loopCount(), -1);
    EXPECT_EQ(avif.loopCount(), 19);
    EXPECT_EQ(webP.integralFramerate(), 24);

    AnimationView view(gif);
    view.resize(460, view.sizeHint().height());
    HV::Testing::saveScreenshot(&view, QStringLiteral("AnimationView-GIF"));
    // Set on the format while the view exists. 40 is above the last choice, so no row is current,
    // and the second check shows that the view did not write a row's value back.
    gif.setLoopCount(40);
    EXPECT_EQ(view.loop()->comboBox()->currentIndex(), -1);
    EXPECT_EQ(gif.loopCount(), 40);

    // Must come before the view, whose row texts are expected in German from the start.
    const HV::Testing::ScopedInterfaceLanguage german(QStringLiteral("de"));
    AnimationView germanView(webP);
    EXPECT_EQ(germanView.loop()->comboBox()->itemText(4), QStringLiteral("2 Wiederholungen"));
}
