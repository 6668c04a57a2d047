#include "HVCoreUI/Controls/FocusRing.h"

#include "HVCoreUI/Environment/Appearance.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A control that draws itself and no focus of its own.
class Plain final : public QWidget
{
public:
    Plain()
    {
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(60, 24);
    }

protected:
    void paintEvent(QPaintEvent*) override {}
};

} // namespace

// Every Tab stop shows the frame, inside its control and in the accent
// colour, and only one control at a time; a control marked without one, and
// a window, show none.
TEST(FocusRing, EveryTabStopShowsAVisibleFrame)
{
    FocusRing::install();
    const std::shared_ptr<void> uninstalled(nullptr, [](void*) { FocusRing::uninstall(); });
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* button = new QPushButton(QStringLiteral("Convert"));
    auto* field = new QLineEdit(QStringLiteral("name"));
    auto* box = new QCheckBox(QStringLiteral("Keep"));
    auto* picker = new QComboBox;
    picker->addItems({QStringLiteral("MP4"), QStringLiteral("MOV")});
    auto* symbol = new QToolButton;
    symbol->setAutoRaise(true);
    symbol->setText(QStringLiteral("+"));
    symbol->setFocusPolicy(Qt::TabFocus);
    auto* plain = new Plain;
    auto* unmarked = new Plain;
    unmarked->setProperty(FocusRing::noFocusRingProperty, true);
    const QList<QWidget*> controls{button, field, box, picker, symbol, plain};
    for (QWidget* control : controls)
        row->addWidget(control);
    row->addWidget(unmarked);
    ASSERT_TRUE(HV::Testing::showActivated(&window));
    button->setFocus(Qt::TabFocusReason);
    const QColor accent = HV::Appearance::accentColor(window.palette());
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->metaObject()->className());
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return control->hasFocus(); }));
        QApplication::processEvents();
        QWidget* frame = FocusRing::shownFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->parentWidget(), control);
        EXPECT_EQ(frame->geometry(), control->rect());
        const QImage picture = control->grab().toImage();
        // The frame runs along the control's edge: its middle row of pixels
        // holds the accent colour at both ends.
        const int middle = picture.height() / 2;
        const auto accentNear = [&](const QColor& color) { return HV::Testing::isNear(color, accent, 40); };
        EXPECT_GT(HV::Testing::countPixels(picture, QRect(0, middle - 2, 2, 4), accentNear), 0);
        EXPECT_GT(HV::Testing::countPixels(picture, QRect(picture.width() - 2, middle - 2, 2, 4), accentNear), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return unmarked->hasFocus(); }));
    QApplication::processEvents();
    EXPECT_EQ(FocusRing::shownFrame(), nullptr);

    field->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_NE(FocusRing::shownFrame(), nullptr);
    // It follows the control's size.
    window.resize(window.width() + 120, window.height());
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return FocusRing::shownFrame()->geometry() == field->rect(); }));
    HV::Testing::saveScreenshot(&window, QStringLiteral("FocusRing-field"));
    symbol->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    HV::Testing::saveScreenshot(&window, QStringLiteral("FocusRing-symbol"));
}
