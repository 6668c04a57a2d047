/*
 * Checks how drop-zone cards fill the width they get and how the floating panel around them is
 * placed, remembered and closed. Two table tests pin the plain calculations, the grid layout and
 * the text form of a frame, without showing a widget. The fixture tests then show a real view and
 * panel and expect geometry that follows from the same arithmetic. The panel test works through
 * static window functions and application settings, so it saves the settings it touches and writes
 * them back at its end.
 */
#include "FileIntake/DropZonesTestSupport.h"

#include "Talvo_4/FileIntake/DropZoneCardView.h"
#include "Talvo_4/FileIntake/DropZonesPanel.h"
#include "Talvo_4/FileIntake/DropZonesView.h"
#include "Talvo_4/FileIntake/DropZonesWindow.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"

#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Windows/WindowRegistry.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>

using namespace DropZonesTesting;

namespace {

TEST(DropZonesView, GridLayoutTable)
{
    using Layout = DropZonesView::GridLayout;
    // An expected layout reads as column count, cards in each row, and card width. One column
    // needs 190: a width of 189 gives one, 380 gives two and 800 gives four, and there is at least
    // one even at width 0. The width is shared by the cards of the fullest row, not by the
    // columns: 800 with two zones gives 800 / 2 = 400, and with no zones it stays undivided.
    const struct
    {
        qreal width;
        int zones;
        Layout expected;
    } cases[] = {
        {0, 3, {1, {1, 1, 1}, 0}},
        {150, 2, {1, {1, 1}, 150}},
        {189, 1, {1, {1}, 189}},
        {400, 5, {2, {2, 2, 1}, 200}},
        {800, 2, {4, {2}, 400}},
        {380, 0, {2, {}, 380}},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(DropZonesView::gridLayout(entry.width, entry.zones), entry.expected)
            << entry.width << " " << entry.zones;
    }
    // The argument counts rows, not zones. The width is one 190 column plus a margin of 22 on both
    // sides, 234; the height is 44 plus 96 for each row, so three rows give 44 + 288 = 332. Zero
    // rows take the height of one.
    EXPECT_EQ(DropZonesView::minimumSize(0), QSize(234, 140));
    EXPECT_EQ(DropZonesView::minimumSize(1), QSize(234, 140));
    EXPECT_EQ(DropZonesView::minimumSize(3), QSize(234, 332));
    EXPECT_EQ(DropZonesView::minimumSize(4), QSize(234, 428));
}

TEST(DropZonesPanel, FrameTextsTable)
{
    // The origin is written first, then the size, and a negative origin is valid because a screen
    // can lie left of or above the primary one.
    EXPECT_EQ(DropZonesPanel::frameString(QRect(10, -20, 480, 320)), QStringLiteral("{{10, -20}, {480, 320}}"));
    // Reading is more lenient than writing: spaces are ignored and fractions accepted, 0.5
    // becoming 0. A width or height that is zero or negative makes the whole text unreadable, as
    // does a missing number.
    const struct
    {
        const char* text;
        std::optional<QRect> frame;
    } cases[] = {
        {"{{10, -20}, {480, 320}}", QRect(10, -20, 480, 320)},
        {"{{0.5, 2}, {300.0, 200}}", QRect(0, 2, 300, 200)},
        {" { {1,2} , {3,4} } ", QRect(1, 2, 3, 4)},
        {"{{1, 2}, {0, 200}}", std::nullopt},
        {"{{1, 2}, {300, -5}}", std::nullopt},
        {"{{1, 2}, {300}}", std::nullopt},
        {"garbage", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(DropZonesPanel::frame(QString::fromUtf8(entry.text)), entry.frame) << entry.text;
}

class DropZonesViewTest : public DropZonesTest
{
protected:
    // At least one video preset has to exist, since the index is taken modulo the number found;
    // with three presets, the fourth zone gets the first preset again. Names and colours are there
    // for five zones, and each call starts again at the first name, so a second call repeats
    // names.
    void addZones(int count)
    {
        const QList<Preset*> presets = presetsFor(MediaFile::FileType::video, count);
        const QStringList names{QStringLiteral("Web"), QStringLiteral("Phone"), QStringLiteral("Archive"),
                                QStringLiteral("Podcast Audio"), QStringLiteral("Editing")};
        const QList<QColor> colors{QColor(52, 120, 246), QColor(48, 176, 99), QColor(230, 140, 40),
                                   QColor(175, 82, 222), QColor(220, 60, 60)};
        for (int index = 0; index < count; ++index) {
            DropZonesRegistry::DropZone zone = presetsZone(names.value(index), {presets.value(index % presets.size())});
            // The first zone keeps the colour it was made with, so a view of several zones shows
            // the default beside chosen ones.
            if (index > 0) {
                const QColor color = colors.value(index);
                zone.color = DropZonesRegistry::ResolvedColor{float(color.redF()), float(color.greenF()),
                                                              float(color.blueF()), 1};
            }
            DropZonesRegistry::shared().add(zone);
        }
    }
};

TEST_F(DropZonesViewTest, CardsReflowWithTheWidthAndTheMinimumFollowsTheRows)
{
    addZones(5);
    // Declared before the view, whose callback refers to it, so that it is destroyed after the
    // view.
    QList<QSize> reported;
    DropZonesView view([&](QSize size) { reported.append(size); });
    bool dismissed = false;
    HV::Environment::set(&view, HV::Environment::dismissKey, HV::Environment::DismissAction([&] { dismissed = true; }));
    // The margins of 22 leave 444 - 44 = 400, which gives two columns of 200.
    view.resize(444, 400);
    view.show();
    const QList<DropZoneCardView*> cards = view.cards();
    ASSERT_EQ(cards.size(), 5);
    // The second column starts at 22 + 200 = 222 and the second row at 22 + 96 = 118; the fifth
    // card stands alone in a third row.
    const QList<QRect> expected{{22, 22, 200, 96}, {222, 22, 200, 96}, {22, 118, 200, 96}, {222, 118, 200, 96},
                                {22, 214, 200, 96}};
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(cards.at(index)->geometry(), expected.at(index)) << index;
    // More than one size may be reported while the view is set up, so the last one counts: three
    // rows need 44 + 288 = 332.
    ASSERT_FALSE(reported.isEmpty());
    EXPECT_EQ(reported.last(), QSize(234, 332));

    // Now 844 - 44 = 800 is left, and two rows need a height of only 44 + 192 = 236.
    view.resize(844, 400);
    // Four columns of 200: rows of 4 and 1.
    EXPECT_EQ(cards.at(3)->geometry(), QRect(622, 22, 200, 96));
    EXPECT_EQ(cards.at(4)->geometry(), QRect(22, 118, 200, 96));
    EXPECT_EQ(reported.last(), QSize(234, 236));

    // A change of the zones rebuilds the cards, keeping those still there.
    DropZonesRegistry::shared().remove(DropZonesRegistry::shared().dropZones().at(1));
    // Comparing pointers shows that the cards are the same widgets, moved up by one place after
    // the gap. The old list still holds the removed zone's card at index 1, which must not be used
    // from here on.
    ASSERT_EQ(view.cards().size(), 4);
    EXPECT_EQ(view.cards().first(), cards.first());
    EXPECT_EQ(view.cards().at(1), cards.at(2));

    QTest::mouseClick(view.closeButton(), Qt::LeftButton);
    EXPECT_TRUE(dismissed);
}

TEST_F(DropZonesViewTest, ThePanelOpensCentredOnceAndRemembersItsFrame)
{
    addZones(3);
    // Both settings outlive the test, so they are read before anything can store new values.
    const std::optional<QString> frameBefore = TalvoSettings::application().dropZonesWindowFrameString();
    const bool visibleBefore = TalvoSettings::application().isDropZonesWindowVisible();
    // Without a stored frame the panel has to open at its default size in the middle of the
    // screen.
    TalvoSettings::application().setDropZonesWindowFrameString(std::nullopt);
    TalvoSettings::application().setDropZonesWindowVisible(false);
    DropZonesWindow::registerScene();

    DropZonesWindow::show();
    DropZonesPanel* panel = DropZonesWindow::panel();
    ASSERT_TRUE(panel);
    // Showing an open panel again must keep it rather than make a second one.
    DropZonesWindow::show();
    EXPECT_EQ(DropZonesWindow::panel(), panel);
    EXPECT_TRUE(DropZonesWindow::isVisible());
    EXPECT_TRUE(TalvoSettings::application().isDropZonesWindowVisible());
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));
    // The available geometry leaves out areas such as a task bar, and the panel is centred in that
    // part.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(panel->size(), QSize(480, 320));
    EXPECT_EQ(panel->geometry().center(), available.center());
    // A panel 480 wide leaves 436 for cards, which is two columns; three zones then take two rows,
    // 44 + 192 = 236.
    EXPECT_EQ(panel->minSize(), QSize(234, 236));
    EXPECT_EQ(panel->minimumSize(), QSize(234, 236));
    // Five zones of three rows need more than the default height.
    addZones(2);
    // Three rows need 332, more than the 320 the panel opened with, so it is made taller before
    // the picture is taken.
    panel->resize(480, 360);
    EXPECT_EQ(panel->dropZonesView()->cards().size(), 5);
    EXPECT_EQ(panel->minSize(), QSize(234, 332));
    settledScreenshot(panel, QStringLiteral("DropZonesPanel-FiveZones"));

    // Moves and resizes are stored at once; the close button stores false.
    panel->setGeometry(100, 80, 500, 380);
    EXPECT_EQ(TalvoSettings::application().dropZonesWindowFrameString(), QStringLiteral("{{100, 80}, {500, 380}}"));
    QTest::mouseClick(panel->dropZonesView()->closeButton(), Qt::LeftButton);
    // The panel goes away through the event loop, not within the click, so its end is awaited.
    EXPECT_TRUE(HV::Testing::waitUntil([] { return DropZonesWindow::panel() == nullptr; }));
    EXPECT_FALSE(TalvoSettings::application().isDropZonesWindowVisible());

    // The next panel takes the last frame; an unreadable one gives the default.
    DropZonesWindow::show();
    ASSERT_TRUE(DropZonesWindow::panel());
    EXPECT_EQ(DropZonesWindow::panel()->geometry(), QRect(100, 80, 500, 380));
    // Closing through the registry is the second way to end a panel, beside its own close button.
    WindowRegistry::shared().close(DropZonesWindow::windowIdentifier);
    ASSERT_TRUE(HV::Testing::waitUntil([] { return DropZonesWindow::panel() == nullptr; }));
    // The text is well formed but its size is zero, so the stored origin is dropped along with it
    // and the default frame is used.
    TalvoSettings::application().setDropZonesWindowFrameString(QStringLiteral("{{1, 2}, {0, 0}}"));
    EXPECT_EQ(DropZonesPanel::initialFrame().size(), QSize(480, 320));
    EXPECT_EQ(DropZonesPanel::initialFrame().center(), available.center());

    WindowRegistry::shared().registerWindow(DropZonesWindow::windowIdentifier, nullptr);
    // Written back only once no panel is left, since an open panel stores its own frame and
    // visibility and would overwrite these values.
    TalvoSettings::application().setDropZonesWindowFrameString(frameBefore);
    TalvoSettings::application().setDropZonesWindowVisible(visibleBefore);
}

} // namespace
