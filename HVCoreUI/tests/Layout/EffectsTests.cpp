/*
 * Tests the shake effect and the material view. For the shake, the offset formula is checked
 * first, then the jump to the end with animations off, then a real run with them on. The progress
 * goes from 0 to 2 when the flag changes, and the offset is 0 at both ends, so the widget ends
 * where it began. The material view is judged by the mean colour of its rendered middle.
 */
#include "HVCoreUI/Layout/VisualEffectView.h"
#include "HVCoreUI/Layout/WobbleEffect.h"

#include "HVCoreUI/Environment/Animation.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QAbstractAnimation>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Turns animations on for a test and off again.
struct ScopedAnimations final
{
    ScopedAnimations() : m_previous(HV::Animation::areEnabled()) { HV::Animation::setEnabled(true); }
    // The earlier setting comes back, whatever it was, even when a failed ASSERT leaves the test
    // early.
    ~ScopedAnimations() { HV::Animation::setEnabled(m_previous); }
    bool m_previous;
};

} // namespace

TEST(WobbleEffect, OffsetsAndRest)
{
    // The values fit -6 · sin(2π · progress): a quarter gives -6, three quarters give 6. Each
    // whole step is one full swing, so 2 is the end of two swings, at rest.
    const struct
    {
        double progress;
        double offset;
    } cases[] = {{0, 0}, {0.25, -6}, {0.75, 6}, {0.5, 0}, {2, 0}};
    for (const auto& testCase : cases)
        EXPECT_NEAR(WobbleEffect::offset(testCase.progress), testCase.offset, 1e-9) << testCase.progress;
    EXPECT_EQ(WobbleEffect::offset(std::nan("")), 0);

    // With animations off the progress jumps; a flag that stays does nothing.
    QWidget window;
    auto* label = new QLabel(QStringLiteral("Shake"), &window);
    window.resize(120, 40);
    window.show();
    const QRect place = label->geometry();
    // The first call installs the effect and notes the flag without a shake; only a later call
    // with a different flag starts one.
    HV::wobble(label, false);
    auto* effect = qobject_cast<WobbleEffect*>(label->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->animationProgress(), 0);
    HV::wobble(label, true);
    EXPECT_EQ(effect->animationProgress(), 2);
    EXPECT_EQ(label->geometry(), place); // only the drawing moves
}

TEST(WobbleEffect, ShakesAndComesToRestWhereItStarted)
{
    // The object needs a name: an unnamed one would be destroyed at once and switch the setting
    // back before the shake.
    const ScopedAnimations animations;
    QWidget window;
    auto* label = new QLabel(QStringLiteral("Shake"), &window);
    window.resize(120, 40);
    window.show();
    HV::wobble(label, false);
    auto* effect = qobject_cast<WobbleEffect*>(label->graphicsEffect());
    HV::wobble(label, true);
    double widest = 0;
    ASSERT_TRUE(HV::Testing::waitUntil([&] {
        widest = std::max(widest, std::abs(WobbleEffect::offset(effect->animationProgress())));
        // The run counts as over when the effect has no animation object left among its children,
        // so a finished animation has to be removed.
        return effect->findChildren<QAbstractAnimation*>().isEmpty();
    }));
    // The peak is 6, but the polling may miss it, so the limit is low. It also proves that a shake
    // ran, as the wait would end at once without any animation.
    EXPECT_GT(widest, 1.0);
    EXPECT_EQ(effect->animationProgress(), 2);
    // Unchanged: no new shake.
    HV::wobble(label, true);
    EXPECT_TRUE(effect->findChildren<QAbstractAnimation*>().isEmpty());
}

TEST(VisualEffectView, PaintsItsMaterial)
{
    QWidget window;
    // A white window gives a known background, in case a material lets it show through.
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::white);
    window.setPalette(palette);
    auto* layout = new QHBoxLayout(&window);
    auto* hud = new VisualEffectView(HV::Material::hudWindow, HV::BlendingMode::withinWindow, HV::MaterialState::active);
    auto* sidebar = new VisualEffectView(HV::Material::sidebar, HV::BlendingMode::behindWindow,
                                         HV::MaterialState::followsWindowActiveState);
    layout->addWidget(hud);
    layout->addWidget(sidebar);
    window.resize(200, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage shot = HV::Testing::saveScreenshot(&window, QStringLiteral("VisualEffectView"));
    // The mean of 4 × 4 pixels evens out small variations. On the scale of 0 to 255 the two
    // limits, 80 and 180, lie far apart, so the materials cannot be confused.
    const QColor dark = HV::Testing::meanColor(shot, QRect(hud->geometry().center(), QSize(4, 4)));
    const QColor light = HV::Testing::meanColor(shot, QRect(sidebar->geometry().center(), QSize(4, 4)));
    EXPECT_LT(dark.lightness(), 80);
    EXPECT_GT(light.lightness(), 180);
    EXPECT_EQ(hud->material(), HV::Material::hudWindow);
    hud->setMaterial(HV::Material::contentBackground);
    EXPECT_EQ(hud->material(), HV::Material::contentBackground);
}
