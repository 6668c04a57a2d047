#include "Talvo_4/Shared/FixedImageSizeButton.h"
#include "Talvo_4/Shared/FixedImageSizeMenu.h"
#include "Talvo_4/Shared/FixedImageWidthComponents.h"

#include "HVCoreUI/tests/support/Screenshots.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// The application's labels and toggles line up their titles whatever their
// symbols, a wide symbol keeps its size, and a toggle writes through its
// binding only.
TEST(FixedImageWidthComponents, ApplicationRowsLineUpAndWriteThroughTheirBinding)
{
    bool thumbnails = true;
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* narrow = new FixedImageLabel(QStringLiteral("Low power mode"), QStringLiteral("leaf"));
    auto* wide = new FixedImageLabel(QStringLiteral("Concurrent conversions"), QStringLiteral("distribute.vertical"));
    auto* toggle = new FixedImageSizeToggle(QStringLiteral("Enable Thumbnail Generation"), QStringLiteral("photo"),
                                            HV::Binding<bool>::variable(&thumbnails));
    column->addWidget(narrow);
    column->addWidget(wide);
    column->addWidget(toggle);
    window.resize(320, window.sizeHint().height());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_NE(qobject_cast<FixedImageLabel*>(narrow), nullptr);
    EXPECT_EQ(qobject_cast<FixedImageSizeToggle*>(static_cast<QWidget*>(narrow)), nullptr);
    const int start = narrow->titleLabel()->mapTo(&window, QPoint()).x();
    EXPECT_EQ(wide->titleLabel()->mapTo(&window, QPoint()).x(), start);
    EXPECT_EQ(wide->imageBox()->width(), FixedImageLabel::imageWidth);
    EXPECT_EQ(narrow->accessibleName(), QStringLiteral("Low power mode"));
    EXPECT_EQ(toggle->accessibleName(), QStringLiteral("Enable Thumbnail Generation"));

    EXPECT_TRUE(toggle->isChecked());
    QTest::mouseClick(toggle->checkBox(), Qt::LeftButton);
    EXPECT_FALSE(thumbnails);
    // Changed elsewhere: shown once refreshed, the toggle kept no copy.
    thumbnails = true;
    toggle->refresh();
    EXPECT_TRUE(toggle->isChecked());
    const QImage shot = HV::Testing::saveScreenshot(&window, QStringLiteral("FixedImageWidthComponents-application"));
    EXPECT_TRUE(HV::Testing::hasInk(shot, QRect(wide->imageBox()->mapTo(&window, QPoint()), wide->imageBox()->size())));
}

// Both icon-only controls take a 20-point square; the button's symbol
// keeps its natural size in it, the menu's fills it, and the menu draws no
// arrow and runs no action of its own.
TEST(FixedImageWidthComponents, ButtonsAndMenusTakeTheSameSquare)
{
    QWidget bar;
    auto* row = new QHBoxLayout(&bar);
    int presses = 0;
    auto* button = new FixedImageSizeButton(QStringLiteral("checklist"), QStringLiteral("Show group customizations"),
                                            [&presses] { ++presses; });
    auto* menu = new FixedImageSizeMenu(QStringLiteral("xmark.circle"), QStringLiteral("Clear menu"));
    menu->itemMenu()->addAction(QStringLiteral("Clear Finished"));
    row->addWidget(button);
    row->addWidget(menu);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));

    for (QWidget* control : {static_cast<QWidget*>(button), static_cast<QWidget*>(menu)})
        EXPECT_EQ(control->sizeHint(), QSize(FixedImageSizeButton::frameSize, FixedImageSizeButton::frameSize));
    EXPECT_EQ(menu->iconSize(), QSize(FixedImageSizeButton::frameSize, FixedImageSizeButton::frameSize));
    EXPECT_LE(button->iconSize().width(), FixedImageSizeButton::frameSize);
    EXPECT_EQ(button->iconSize().width(), std::min(button->fontMetrics().height(), FixedImageSizeButton::frameSize));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Show group customizations"));

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(menu->popupMode(), QToolButton::InstantPopup);
    EXPECT_EQ(menu->menu(), menu->itemMenu());

    const QImage shot = HV::Testing::saveScreenshot(&bar, QStringLiteral("FixedImageSizeButton-and-menu"));
    // The menu's symbol reaches close to the edges of its square.
    const QRect square(menu->mapTo(&bar, QPoint()), menu->size());
    EXPECT_TRUE(HV::Testing::hasInk(shot, square.adjusted(0, 0, 0, -square.height() * 3 / 4)));
    EXPECT_TRUE(HV::Testing::hasInk(shot, square.adjusted(0, square.height() * 3 / 4, 0, 0)));
}
