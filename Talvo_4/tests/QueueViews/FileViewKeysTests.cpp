#include "RowToolsTestSupport.h"
#include "../Shell/DeclaredScenesTestSupport.h"

#include "Talvo_4/QueueViews/FileView+Buttons.h"
#include "Talvo_4/QueueViews/FileView.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"
#include "Talvo_4/Shell/MainWindow.h"
#include "Talvo_4/Shell/MainWindowContentView.h"

#include "HVCoreUI/Controls/FocusRing.h"
#include "HVCoreUI/Environment/Appearance.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using namespace RowToolsTesting;

namespace {

// A real main window on the queue, as the windowed start-up makes it, with
// the focus frame of every Tab stop.
class FileViewKeysOnDisplay : public RowToolsTest
{
protected:
    void SetUp() override
    {
        RowToolsTest::SetUp();
        m_scenes.emplace();
        FocusRing::install();
        TalvoSettings::application().setDidShowIntro(true);
    }
    void TearDown() override
    {
        if (QWidget* popUp = QApplication::activePopupWidget())
            popUp->close();
        m_window.reset();
        FocusRing::uninstall();
        m_scenes.reset();
        QCoreApplication::processEvents();
        RowToolsTest::TearDown();
    }

    void openWindow()
    {
        m_window = std::make_unique<MainWindow>();
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        m_window->resize(1000, 680);
        ASSERT_TRUE(HV::Testing::showActivated(m_window.get()));
        m_window->content()->setPresentationState(PresentationState::content());
    }

    // The shown row of the file.
    FileView* rowOf(const MediaFile& file) const
    {
        FileView* found = nullptr;
        HV::Testing::waitUntil([&] {
            for (FileView* row : m_window->findChildren<FileView*>()) {
                if (row->file() == &file && row->isVisible())
                    found = row;
            }
            return found != nullptr;
        });
        return found;
    }

    // The names of the controls that Tab walks from the row's first one
    // until the focus leaves the row (once the bar shows them); each shows
    // that it has the focus.
    static QStringList tabStops(FileView* row, FileViewButtons::Content content)
    {
        QStringList stops;
        EXPECT_TRUE(HV::Testing::waitUntil([&] {
            const QList<QWidget*> controls = row->buttons()->controls();
            return row->buttons()->content() == content && !controls.isEmpty()
                   && std::all_of(controls.begin(), controls.end(), [](QWidget* control) { return control->isVisible(); });
        }));
        QWidget* first = row->startButton()->button();
        first->setFocus(Qt::TabFocusReason);
        for (QWidget* focused = first; focused && row->isAncestorOf(focused) && stops.size() < 20;
             focused = QApplication::focusWidget()) {
            stops << focused->accessibleName();
            expectFocusShows(focused);
            QTest::keyClick(focused, Qt::Key_Tab);
            QCoreApplication::processEvents();
        }
        return stops;
    }

    // The frame follows the control, and the control sits on the accent
    // colour, over a light picture as over a dark one.
    static void expectFocusShows(QWidget* focused)
    {
        const std::string name = focused->accessibleName().toStdString();
        ASSERT_NE(FocusRing::shownFrame(), nullptr) << name;
        EXPECT_EQ(FocusRing::shownFrame()->parentWidget(), focused) << name;
        const QImage shot = focused->grab().toImage();
        const QColor accent = HV::Appearance::accentColor(focused->palette());
        const QRect inside = shot.rect().adjusted(2, 2, -2, -2);
        const int accentPixels = HV::Testing::countPixels(shot, inside, [&](const QColor& colour) {
            return HV::Testing::isNear(colour, accent, 24);
        });
        EXPECT_GT(accentPixels, inside.width() * inside.height() / 4) << name;
    }

    static QStringList waitingVideoStops()
    {
        return {QStringLiteral("Start"), QStringLiteral("Crop"), QStringLiteral("Trim"), QStringLiteral("Audio Tracks"),
                QStringLiteral("Subtitles"), QStringLiteral("Actions"), QStringLiteral("Remove")};
    }

    std::optional<ScopedDeclaredScenes> m_scenes;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace

// Tab stops at every control of a row, in the order they show, and each
// shows the focus: while it waits, once it has finished, and with its tools
// made again after it was prepared for another conversion.
TEST_F(FileViewKeysOnDisplay, TabReachesEveryControlOfARowInOrder)
{
    const std::shared_ptr<MediaFile> clip = video();
    const std::shared_ptr<ConversionGroup> clips = group(QStringLiteral("Clips"), {clip, video()});
    openWindow();
    FileView* row = rowOf(*clip);
    ASSERT_TRUE(row);
    EXPECT_EQ(tabStops(row, FileViewButtons::Content::tools), waitingVideoStops());
    row->buttons()->menuButton()->setFocus(Qt::TabFocusReason);
    QTest::qWait(300);
    HV::Testing::saveScreenshot(m_window.get(), QStringLiteral("FileView-focus-actions"));

    ASSERT_TRUE(convert(*clips, clip));
    EXPECT_EQ(tabStops(row, FileViewButtons::Content::outputMenu), (QStringList{QStringLiteral("Show in File Manager"), QStringLiteral("Actions"),
                                          QStringLiteral("Remove")}));
    row->cancelButton()->setFocus(Qt::TabFocusReason);
    QTest::qWait(300);
    HV::Testing::saveScreenshot(m_window.get(), QStringLiteral("FileView-focus-remove-finished"));

    row->buttons()->prepareForAnotherConversion(false);
    EXPECT_EQ(tabStops(row, FileViewButtons::Content::tools), waitingVideoStops());
    clips->removeAllFiles();
}

// The Menu key and Shift+F10 open the gear menu of the row whose control
// has the focus, under the gear, while the file waits and once it is done.
TEST_F(FileViewKeysOnDisplay, TheMenuKeyAndShiftF10OpenTheFocusedRowsMenu)
{
    const std::shared_ptr<MediaFile> first = video();
    const std::shared_ptr<MediaFile> second = video();
    const std::shared_ptr<ConversionGroup> clips = group(QStringLiteral("Clips"), {first, second});
    openWindow();
    const std::shared_ptr<Conversion> finished = convert(*clips, second);
    ASSERT_TRUE(finished);
    struct Key
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const std::shared_ptr<MediaFile>& file : {first, second}) {
        FileView* row = rowOf(*file);
        ASSERT_TRUE(row);
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return row->buttons()->menuButton() && row->buttons()->menuButton()->isVisible(); }));
        for (const Key key : {Key{Qt::Key_Menu, Qt::NoModifier}, Key{Qt::Key_F10, Qt::ShiftModifier}}) {
            for (QWidget* focused : {static_cast<QWidget*>(row->startButton()->button()),
                                     static_cast<QWidget*>(row->cancelButton())}) {
                const std::string context = file->url().fileName().toStdString() + " "
                                            + QKeySequence(key.key | key.modifiers).toString().toStdString() + " "
                                            + focused->accessibleName().toStdString();
                ASSERT_TRUE(HV::Testing::showActivated(m_window.get()));
                focused->setFocus(Qt::TabFocusReason);
                QTest::keyClick(focused, key.key, key.modifiers);
                QToolButton* gear = row->buttons()->menuButton();
                QMenu* menu = gear->menu();
                ASSERT_TRUE(HV::Testing::waitUntil([&] { return menu->isVisible(); })) << context;
                EXPECT_EQ(QApplication::activePopupWidget(), menu) << context;
                EXPECT_FALSE(menu->actions().isEmpty()) << context;
                EXPECT_LE(std::abs(menu->pos().x() - gear->mapToGlobal(QPoint(0, 0)).x()), gear->width()) << context;
                if (file == first && key.key == Qt::Key_Menu && focused == row->cancelButton()) {
                    // The X server shows what was drawn a moment later.
                    QTest::qWait(300);
                    HV::Testing::saveScreenshot(m_window.get(), QStringLiteral("FileView-menu-key"));
                }
                QTest::keyClick(menu, Qt::Key_Escape);
                ASSERT_TRUE(HV::Testing::waitUntil([&] { return !menu->isVisible(); })) << context;
            }
        }
    }
    clips->removeAllFiles();
}
