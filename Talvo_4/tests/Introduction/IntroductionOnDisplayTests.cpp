#include "Talvo_4/tests/Shell/DeclaredScenesTestSupport.h"

#include "Talvo_4/Introduction/IntroView+BottomBar.h"
#include "Talvo_4/Introduction/IntroView.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"
#include "Talvo_4/Shell/MainWindow.h"
#include "Talvo_4/Shell/MainWindowContentView.h"

#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/Settings/SettingsManager.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// A first run: the introduction is not yet shown and no frame is saved;
// both go back afterwards.
class FirstRun final
{
public:
    FirstRun()
        : m_didShowIntro(TalvoSettings::application().didShowIntro()),
          m_savedFrame(SettingsManager::shared().value(frameKey()))
    {
        TalvoSettings::application().setDidShowIntro(false);
        SettingsManager::shared().setValue(frameKey(), std::optional<QString>());
    }
    ~FirstRun()
    {
        TalvoSettings::application().setDidShowIntro(m_didShowIntro);
        SettingsManager::shared().setValue(frameKey(), m_savedFrame);
    }

private:
    static const SettingsManager::TypedKey<std::optional<QString>>& frameKey()
    {
        static const SettingsManager::TypedKey<std::optional<QString>> key(MainWindow::frameAutosaveName, std::nullopt);
        return key;
    }

    bool m_didShowIntro;
    std::optional<QString> m_savedFrame;
};

// Where the button lies on the screen.
QRect onScreen(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

} // namespace

// The first run's window fits the screen it opens on, down to 800 × 600:
// the introduction's page scrolls while Disagree and Agree stay in sight.
// (Run on a small screen, "xvfb-run -s '-screen 0 800x600x24'", the window
// opens at the screen's size; on any screen it takes 800 × 600.)
TEST(IntroductionOnDisplay, TheFirstRunFitsTheScreenItOpensOn)
{
    const ScopedDeclaredScenes scenes;
    const FirstRun firstRun;
    auto* window = new MainWindow();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    const std::unique_ptr<MainWindow> owner(window);
    ASSERT_EQ(window->content()->presentationState().kind(), PresentationState::Kind::intro);
    ASSERT_TRUE(HV::Testing::showActivated(window));
    const QRect screen = window->screen()->availableGeometry();
    auto* intro = window->content()->findChild<IntroView*>();
    ASSERT_NE(intro, nullptr);
    IntroBottomBar* bar = intro->bottomBar();

    const QSize small(800, 600);
    for (const QSize& size : {window->size(), small.boundedTo(screen.size())}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        window->resize(size);
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return window->size() == size && bar->mainButton()->isVisible(); }));
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        EXPECT_LE(window->minimumSize().width(), small.width());
        EXPECT_LE(window->minimumSize().height(), small.height());
        EXPECT_TRUE(screen.contains(window->geometry()))
            << window->geometry().width() << " x " << window->geometry().height() << " on " << screen.width() << " x "
            << screen.height();
        for (const QPushButton* button : {bar->leftButton(), bar->mainButton()}) {
            SCOPED_TRACE(button->text().toStdString());
            EXPECT_TRUE(button->isVisible());
            EXPECT_TRUE(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()).contains(onScreen(button)));
            EXPECT_TRUE(screen.contains(onScreen(button)));
        }
        EXPECT_EQ(bar->leftButton()->text(), QStringLiteral("Disagree"));
        EXPECT_EQ(bar->mainButton()->text(), QStringLiteral("Agree"));
        HV::Testing::saveScreenshot(window, QStringLiteral("Introduction-%1x%2").arg(size.width()).arg(size.height()));
    }

    // The later pages, taller than the window, scroll above the bar.
    for (const IntroView::Step step : {IntroView::Step::basicSettings, IntroView::Step::presets}) {
        SCOPED_TRACE(int(step));
        intro->setStep(step);
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return intro->page() && intro->page()->isVisible(); }));
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        EXPECT_TRUE(screen.contains(window->geometry()));
        for (const QPushButton* button : {bar->leftButton(), bar->mainButton()}) {
            SCOPED_TRACE(button->text().toStdString());
            EXPECT_TRUE(button->isVisible());
            EXPECT_TRUE(screen.contains(onScreen(button)));
        }
        HV::Testing::saveScreenshot(window, QStringLiteral("Introduction-step%1-%2x%3")
                                                .arg(int(step))
                                                .arg(window->width())
                                                .arg(window->height()));
    }
}

// A page opens at its top, whatever the page before was scrolled to: the
// "Presets" page after the basic settings scrolled to their end shows its
// heading whole at the top of the window.
TEST(IntroductionOnDisplay, APageOpensAtItsTop)
{
    const ScopedDeclaredScenes scenes;
    const FirstRun firstRun;
    auto* window = new MainWindow();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    const std::unique_ptr<MainWindow> owner(window);
    ASSERT_TRUE(HV::Testing::showActivated(window));
    window->resize(800, 600);
    auto* intro = window->content()->findChild<IntroView*>();
    ASSERT_NE(intro, nullptr);
    auto* scroll = intro->findChild<QScrollArea*>(QStringLiteral("PageScrollArea"));
    ASSERT_NE(scroll, nullptr);
    QScrollBar* bar = scroll->verticalScrollBar();

    intro->setStep(IntroView::Step::basicSettings);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return intro->page() && intro->page()->isVisible() && bar->maximum() > 0; }));
    bar->setValue(bar->maximum());
    ASSERT_GT(bar->value(), bar->minimum());

    intro->setStep(IntroView::Step::presets);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return intro->page() && intro->page()->isVisible(); }));
    QLabel* heading = nullptr;
    for (QLabel* label : intro->page()->findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("Presets"))
            heading = label;
    }
    ASSERT_NE(heading, nullptr);
    // Once laid out, the page stays at its top with its heading in sight.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return heading->isVisible() && heading->height() > 0; }));
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->minimum());
    const QPoint top = heading->mapTo(scroll->viewport(), QPoint(0, 0));
    EXPECT_GE(top.y(), 0);
    EXPECT_LE(top.y() + heading->height(), scroll->viewport()->height());
    window->repaint();
    HV::Testing::saveScreenshot(window, QStringLiteral("Introduction-PresetsPageAtItsTop"));
}
