/*
 * Drives the colour replacement button and its sheet twice: alone in a small host widget against a
 * local test server, then inside a real main window. Each test clicks the button, takes the sheet
 * from it, flips the toggle and compares what the picture file now stores with what the controls
 * show. The picture is the shared state: the sheet writes to it, and the tests read it back
 * directly. The editor exists only while the toggle is on, so it has to be fetched again after
 * each switch.
 */
#include "RowToolsTestSupport.h"

#include "Talvo_4/QueueViews/FileView+ColorReplacement.h"
#include "Talvo_4/QueueViews/FileView+ToolButton.h"
#include "Talvo_4/Shell/MainWindow.h"
#include "Talvo_4/Shell/MainWindowContentView.h"

#include "TalvoUIKit/Editors/ColorReplacementEditorView.h"
#include "TalvoUIKit/Editors/IntegralSlider.h"
#include "TalvoUIKit/Editors/NumberField.h"

#include "TalvoKit/Media/PictureFile.h"

#include "HVCoreUI/Controls/Buttons.h"

#include "HVCore/Application/HVAnalytics.h"

#include <QCheckBox>
#include <QSlider>

using namespace RowToolsTesting;

namespace {

class FileViewColorReplacementTest : public RowToolsTest
{
};

class FileViewColorReplacementOnDisplay : public RowToolsTest
{
};

// A click on the check box's indicator.
void clickToggle(FileViewColorReplacementView* sheet)
{
    // A click without a position lands in the widget's centre, which can miss the indicator and
    // label when the check box is stretched wide.
    QTest::mouseClick(sheet->toggle(), Qt::LeftButton, {}, QPoint(8, sheet->toggle()->height() / 2));
}

} // namespace

// The eyedropper opens the sheet and reports its usage each time; the
// toggle stores green to black at 20 and shows the editor, the icon turns
// full and bold; switching off stores none, and on again starts afresh.
TEST_F(FileViewColorReplacementTest, TheSheetSwitchesAndEditsTheReplacement)
{
    // The server stands before the first click, since opening the sheet already sends a report.
    TestHTTPServer server;
    const ScopedWebService service(server);
    const std::shared_ptr<MediaFile> file = picture();
    // The cast pointer owns nothing; the shared pointer above keeps the picture alive and,
    // declared before the host, outlives it.
    auto* picture = qobject_cast<PictureFile*>(file.get());
    ASSERT_TRUE(picture);
    auto* button = new FileViewColorReplacementButton(*picture);
    Host host(button, QRect(8, 8, 28, 24), QSize(60, 40));
    host.show();
    EXPECT_EQ(button->button()->symbolName(), QStringLiteral("eyedropper"));
    EXPECT_FALSE(button->button()->isBold());

    QTest::mouseClick(button->button(), Qt::LeftButton);
    FileViewColorReplacementView* sheet = button->sheet();
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->toggle()->isChecked());
    EXPECT_EQ(sheet->editor(), nullptr);
    HV::Testing::saveScreenshot(sheet, QStringLiteral("FileViewColorReplacement-off"));

    ASSERT_TRUE(HV::Testing::waitUntil([&] { return sheet->isVisible(); }));
    clickToggle(sheet);
    ASSERT_TRUE(picture->colorReplacement().has_value());
    EXPECT_EQ(*picture->colorReplacement(), (ImageColorReplacement{QColor(Qt::green), QColor(Qt::black), 20}));
    ASSERT_TRUE(sheet->editor());
    EXPECT_EQ(button->button()->symbolName(), QStringLiteral("eyedropper.full"));
    EXPECT_TRUE(button->button()->isBold());
    // Moves the stored value off its default, so that the 20 expected after off and on shows a
    // fresh start and not a remembered 64.
    sheet->editor()->toleranceSlider()->setValue(64);
    EXPECT_EQ(picture->colorReplacement()->tolerance, 64);
    QCoreApplication::processEvents();
    HV::Testing::saveScreenshot(sheet, QStringLiteral("FileViewColorReplacement-on"));
    HV::Testing::saveScreenshot(&host, QStringLiteral("FileViewColorReplacement-button-on"));

    clickToggle(sheet);
    EXPECT_FALSE(picture->colorReplacement().has_value());
    EXPECT_EQ(sheet->editor(), nullptr);
    EXPECT_EQ(button->button()->symbolName(), QStringLiteral("eyedropper"));
    clickToggle(sheet);
    EXPECT_EQ(picture->colorReplacement()->tolerance, 20);

    // Done closes the sheet; a second click opens it again and reports again.
    DoneButton* done = sheet->findChild<DoneButton*>();
    ASSERT_TRUE(done);
    QTest::mouseClick(done, Qt::LeftButton);
    // From here the old sheet pointer must not be used; the button is asked for its sheet again
    // after the next click.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return button->sheet() == nullptr; }));
    QTest::mouseClick(button->button(), Qt::LeftButton);
    ASSERT_TRUE(button->sheet());
    const QString event = HVAnalytics::appName() + QStringLiteral(".usage.image.color.replacement");
    // Reports arrive asynchronously, so the wait ends at two or more; the exact comparison after
    // it also fails on a surplus one that has arrived by then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return usageEvents(server).size() >= 2; }, 10000));
    EXPECT_EQ(usageEvents(server), (QStringList{event, event}));
    button->sheet()->close();
}

// In the application's window: a picture row's eyedropper opens the sheet
// with the completed editor, whose tolerance is the whole-number slider.
TEST_F(FileViewColorReplacementOnDisplay, APictureRowOpensTheCompletedEditor)
{
    const std::shared_ptr<MediaFile> file = picture();
    auto* picture = qobject_cast<PictureFile*>(file.get());
    ASSERT_TRUE(picture);
    group(QStringLiteral("Pictures"), {file});
    MainWindow window;
    // The window lives on the stack, so Qt must not delete it when it closes.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(900, 600);
    // The queue, past the first launch's introduction.
    window.content()->setPresentationState(PresentationState::content());
    ASSERT_TRUE(HV::Testing::showActivated(&window));
    FileViewColorReplacementButton* button = nullptr;
    // The row may appear only after some event processing, so the search is repeated, and the last
    // button found stays in the outer variable.
    ASSERT_TRUE(HV::Testing::waitUntil([&] {
        button = window.findChild<FileViewColorReplacementButton*>();
        return button != nullptr && button->isVisible();
    }));
    QTest::mouseClick(button->button(), Qt::LeftButton);
    FileViewColorReplacementView* sheet = button->sheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return sheet->isVisible(); }));
    clickToggle(sheet);
    ASSERT_TRUE(sheet->editor());
    IntegralSlider* tolerance = sheet->editor()->tolerance();
    EXPECT_EQ(tolerance->range(), (IntegralSlider::Range{0, 255}));
    EXPECT_EQ(tolerance->field()->text(), QStringLiteral("20"));
    // Selecting the text first makes the typed digits replace the 20; otherwise they would join
    // it, as in 2048, far outside 0 to 255. Return then commits the 48 to the picture.
    tolerance->field()->setFocus();
    tolerance->field()->selectAll();
    QTest::keyClicks(tolerance->field(), QStringLiteral("48"));
    QTest::keyClick(tolerance->field(), Qt::Key_Return);
    EXPECT_EQ(picture->colorReplacement()->tolerance, 48);
    QCoreApplication::processEvents();
    HV::Testing::saveScreenshot(sheet, QStringLiteral("MainWindow-ColorReplacementSheet"));
    HV::Testing::saveScreenshot(&window, QStringLiteral("MainWindow-PictureRow"));
    sheet->close();
}
