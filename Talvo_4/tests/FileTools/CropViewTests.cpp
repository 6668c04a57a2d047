/*
 * Drives the crop editor's widgets with simulated mouse and keyboard input and checks what reaches
 * the shared CropEditorState or the settings. A test makes a media file, builds a state on it and
 * hands that state to a view by pointer, so the state is declared first and outlives the view.
 * Changes run both ways: input alters the state, and a state set by the test shows up in the view.
 * Views may catch up only when events are processed, hence the processEvents and waitUntil calls
 * before their contents are read. Saved crops live in the shared settings, which the menu, the
 * manager and the tests all use.
 */
#include "FileTools/FileToolsTestSupport.h"
#include "QueueViews/RowToolsTestSupport.h"

#include "Talvo_4/FileTools/CropAspectRatioPicker.h"
#include "Talvo_4/FileTools/CropDetector.h"
#include "Talvo_4/FileTools/CropEditorState.h"
#include "Talvo_4/FileTools/CropImageView.h"
#include "Talvo_4/FileTools/CropManagerView.h"
#include "Talvo_4/FileTools/CropOptionsMenu.h"
#include "Talvo_4/FileTools/CropTextFields.h"
#include "Talvo_4/FileTools/CropTimeSlider.h"
#include "Talvo_4/FileTools/CropView.h"
#include "Talvo_4/FileTools/PreviewGenerator.h"
#include "Talvo_4/FileTools/SavedCrops.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"
#include "Talvo_4/Shared/PresentationState.h"
#include "Talvo_4/Shared/VStackTextField.h"

#include "TalvoKit/Media/PictureFile.h"
#include "TalvoKit/Media/VideoFile.h"

#include "HVCoreUI/Pickers/EnumPicker.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/tests/TestHTTPServer.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace RowToolsTesting;
using namespace FileToolsTesting;

namespace {

// A 1920 × 1080 frame of an orange picture with a white disc between black
// bars 140 pixels high.
QImage barsFrame()
{
    QImage frame(1920, 1080, QImage::Format_RGB32);
    frame.fill(Qt::black);
    QPainter painter(&frame);
    // The bars are equal: 1080 - 140 - 800 leaves 140 below as well. The exact orange matters,
    // since the canvas test compares the red value of 220.
    painter.fillRect(QRect(0, 140, 1920, 800), QColor(220, 120, 40));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPoint(960, 540), 300, 300);
    return frame;
}

// Common ground for the crop view tests: the inherited helpers make clips, pictures and groups,
// and this class adds the letterboxed picture.
class CropViewTest : public RowToolsTest
{
protected:
    // The bars frame as a picture file (1920 × 1080).
    std::shared_ptr<MediaFile> barsPicture()
    {
        // The frame is written to disk and recognised from there, so the tests get a real media
        // file whose size comes from the PNG. EXPECT is used because an ASSERT cannot leave a
        // function that returns a value; the callers assert the result instead.
        const QString path = m_folder.filePath(QStringLiteral("bars.png"));
        EXPECT_TRUE(barsFrame().save(path));
        return recognise(path);
    }

    // Names the saved-crops setting because tests here overwrite it in the shared settings.
    const KeptSettings m_kept{SettingsManager::shared(), {TalvoSettings::savedCropsKey().persistenceKey.rawValue}};
};

// Chooses the row as the user does.
void choose(QComboBox* combo, int index)
{
    // Setting the index from code does not emit activated, which QComboBox keeps for choices made
    // by the user. The signal is sent by hand so that code listening for it runs as well.
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

QAction* menuItem(CropOptionsMenu& options, const QString& title)
{
    // Pending events run first, so that a menu brought up to date later than the change already
    // has its new items. The result is null when no item has the title, which the tests also use
    // to check that an item is gone.
    QCoreApplication::processEvents();
    for (QAction* action : options.menu()->actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

QStringList menuTitles(CropOptionsMenu& options)
{
    QCoreApplication::processEvents();
    QStringList titles;
    // Separators are written as "-", so a comparison of the list checks the grouping as well as
    // the items.
    for (const QAction* action : options.menu()->actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return titles;
}

void commit(VStackTextField* field, const QString& text)
{
    field->lineEdit()->setFocus();
    // With everything selected the first key replaces the old text; otherwise typing 500 into
    // "200" would add to it. Return then commits the entry.
    field->lineEdit()->selectAll();
    QTest::keyClicks(field->lineEdit(), text);
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
}

} // namespace

// The bars frame drawn 960 points wide: half scale, "50%", rulers every 100
// pixels, the outside of the rectangle dimmed; at 480 points a quarter.
TEST_F(CropViewTest, TheCanvasFitsThePictureAndDimsTheOutside)
{
    const std::shared_ptr<MediaFile> file = barsPicture();
    ASSERT_TRUE(file);
    CropEditorState state(file.get());
    EXPECT_EQ(state.pictureSize(), QSizeF(1920, 1080));
    // At half scale the left edge of this rectangle lies 120 points into the picture and its top
    // 70. The two colour samples below depend on these numbers.
    state.setCrop(QRectF(240, 140, 1440, 800));
    CropImageView canvas(&state, barsFrame());
    // The margin surrounds the picture on all four sides and holds the rulers, so the widget must
    // be larger than the picture by twice that much.
    canvas.resize(960 + 2 * CropImageView::margin, 540 + 2 * CropImageView::margin);
    canvas.show();
    // Without an exposed window the canvas may not have its final size or have painted yet.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    EXPECT_DOUBLE_EQ(canvas.scale(), 0.5);
    EXPECT_EQ(canvas.zoomText(), QStringLiteral("50%"));
    EXPECT_EQ(canvas.pictureRect(), QRectF(48, 48, 960, 540));
    const QImage shot = HV::Testing::saveScreenshot(&canvas, QStringLiteral("CropImageView-1920x1080-bars-50"));
    // Orange inside the rectangle, dimmed to half outside it.
    const QColor inside = shot.pixelColor(48 + 200, 48 + 100);
    // 60 points are 120 pixels, left of the rectangle's edge at 240; 100 points down are 200
    // pixels, below the black bar of 140. The sample is therefore dimmed orange and not bar.
    const QColor outside = shot.pixelColor(48 + 60, 48 + 100);
    EXPECT_NEAR(inside.red(), 220, 8);
    EXPECT_NEAR(outside.red(), 110, 8);
    // The ruler's numbers above and left of the picture ("100" at 50 points).
    EXPECT_TRUE(HV::Testing::hasInk(shot, QRect(48 + 50 - 14, 48 - 24, 28, 12)));
    // Width and height of the area are swapped against the line above, since the numbers of the
    // left ruler are looked for in an upright strip.
    EXPECT_TRUE(HV::Testing::hasInk(shot, QRect(48 - 24, 48 + 50 - 14, 12, 28)));

    canvas.resize(480 + 2 * CropImageView::margin, 270 + 2 * CropImageView::margin);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(canvas.scale(), 0.25);
    EXPECT_EQ(canvas.zoomText(), QStringLiteral("25%"));
    // Smaller than the room: one point per pixel.
    canvas.resize(4000, 2400);
    // About 3900 points are free for 1920 pixels, which would allow a scale of 2, yet the scale
    // stops at 1.
    QCoreApplication::processEvents();
    EXPECT_EQ(canvas.zoomText(), QStringLiteral("100%"));
}

// Handles and the rectangle follow the pointer at the canvas's scale.
TEST_F(CropViewTest, DraggingHandlesAndTheRectangle)
{
    const std::shared_ptr<MediaFile> file = barsPicture();
    ASSERT_TRUE(file);
    CropEditorState state(file.get());
    CropImageView canvas(&state, barsFrame());
    canvas.resize(960 + 2 * CropImageView::margin, 540 + 2 * CropImageView::margin);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    // The positions are widget points. The stop halfway makes a drag of two moves: if each move
    // added its distance from the press to a rectangle that had already moved, the result would be
    // too large.
    const auto drag = [&](QPointF from, QPointF by) {
        QTest::mousePress(&canvas, Qt::LeftButton, {}, from.toPoint());
        QTest::mouseMove(&canvas, (from + by / 2).toPoint());
        QTest::mouseMove(&canvas, (from + by).toPoint());
        QTest::mouseRelease(&canvas, Qt::LeftButton, {}, (from + by).toPoint());
    };
    using Kind = CropCorner::Kind;

    state.setAspectRatio(16.0 / 9);
    // 96 points at half scale are 192 pixels, so this is the first drag of the geometry table:
    // 1728 by 972, centred at y = 54.
    drag(canvas.handleCenter(Kind::right), {-96, 0});
    EXPECT_EQ(state.crop(), QRectF(0, 54, 1728, 972));
    state.setAspectRatio(std::nullopt);

    state.setCrop(QRectF(100, 100, 200, 100));
    // The rectangle is 50 points high on screen, so 20 points below the top handle is inside it
    // and away from the handles. The press there moves the rectangle instead of resizing it.
    drag(canvas.handleCenter(Kind::top) + QPointF(0, 20), {10, 0});
    EXPECT_EQ(state.crop(), QRectF(120, 100, 200, 100)) << "a 10-point move is 20 pixels";
    // 400 pixels down would take the top far past the bottom edge at 200. It stops at 170, where
    // 30 remain.
    drag(canvas.handleCenter(Kind::top), {0, 200});
    EXPECT_EQ(state.crop(), QRectF(120, 170, 200, 30));

    // Hovering a handle shows its resize pointer.
    QTest::mouseMove(&canvas, canvas.handleCenter(Kind::bottomRight).toPoint());
    // Asserted, since the next line reads the value.
    ASSERT_TRUE(canvas.hoveredHandle());
    EXPECT_EQ(canvas.hoveredHandle()->kind(), Kind::bottomRight);
    EXPECT_EQ(canvas.cursor().shape(), Qt::SizeFDiagCursor);
    state.setAspectRatio(2.0);
    HV::Testing::saveScreenshot(&canvas, QStringLiteral("CropImageView-ratio-locked"));
}

// A picture without size shows the warning symbol and takes no drags.
TEST_F(CropViewTest, APictureWithoutSizeTakesNoDrags)
{
    const std::shared_ptr<MediaFile> file = barsPicture();
    ASSERT_TRUE(file);
    CropEditorState state(file.get());
    const QRectF before = state.crop();
    // The state belongs to a real file with a size; only the image given to the canvas is empty.
    // The canvas must go by the image and leave the state's rectangle alone.
    CropImageView canvas(&state, QImage());
    canvas.resize(400, 300);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    QTest::mousePress(&canvas, Qt::LeftButton, {}, QPoint(200, 150));
    QTest::mouseMove(&canvas, QPoint(250, 200));
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, QPoint(250, 200));
    EXPECT_EQ(state.crop(), before);
    const QImage shot = HV::Testing::saveScreenshot(&canvas, QStringLiteral("CropImageView-no-size"));
    // The area is 128 by 128 around (200, 150), the middle of the 400 by 300 widget.
    EXPECT_TRUE(HV::Testing::hasInk(shot, QRect(136, 86, 128, 128)));
}

// The ratio picker starts from the ratio on opening and reshapes the
// rectangle; the custom fields clamp to 1...30.
TEST_F(CropViewTest, TheRatioPickerReshapesTheRectangle)
{
    const std::shared_ptr<MediaFile> file = clip(QStringLiteral("ratio.mp4"));
    ASSERT_TRUE(file);
    CropEditorState state(file.get());
    EXPECT_EQ(state.crop(), QRectF(0, 0, 640, 360));
    {
        // The ratio is set before the picker exists, because what is checked is the selection it
        // starts with. The block ends this picker before the next one is built on the same state.
        state.setAspectRatio(0.8);
        const CropAspectRatioPicker picker(&state);
        EXPECT_EQ(picker.selection().type(), CropAspectRatio::Type::fourFive);
    }
    state.setAspectRatio(std::nullopt);
    CropAspectRatioPicker picker(&state);
    picker.resize(600, 40);
    picker.show();
    EXPECT_EQ(picker.selection().type(), CropAspectRatio::Type::freeform);
    // The custom fields start from the picture's own ratio, 640 by 360 reduced to 16 by 9, even
    // while freeform is selected.
    EXPECT_EQ(picker.customRatio(), QSize(16, 9));

    state.setCrop(QRectF(100, 200, 300, 100));
    auto* combo = picker.picker()->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    choose(combo, 4); // "4:3"
    // The height becomes 300 / (4 / 3) = 225, and y moves from 200 to 360 - 225 = 135 to stay
    // inside.
    EXPECT_EQ(state.crop(), QRectF(100, 135, 300, 225));
    EXPECT_EQ(state.aspectRatio(), 4.0 / 3);
    choose(combo, 0); // "Freeform"
    // Freeform only lifts the lock; the rectangle keeps the shape it had.
    EXPECT_FALSE(state.aspectRatio());
    EXPECT_EQ(state.crop(), QRectF(100, 135, 300, 225));
    choose(combo, 1); // "Keep Original Ratio"
    // The ratio comes from the picture and not from the rectangle, which is 4:3 at this point.
    EXPECT_EQ(state.aspectRatio(), 640.0 / 360);

    choose(combo, 8); // "Custom"
    ASSERT_TRUE(picker.customWidthField()->isVisible());
    HV::Testing::saveScreenshot(&picker, QStringLiteral("CropAspectRatioPicker-custom"));
    picker.customWidthField()->setText(QStringLiteral("45"));
    picker.customHeightField()->setText(QStringLiteral("0"));
    // Setting a text from code commits nothing. Return in the height field takes over both fields:
    // 45 is held to 30 and 0 to 1, which makes the ratio 30.
    QTest::keyClick(picker.customHeightField(), Qt::Key_Return);
    EXPECT_EQ(picker.customRatio(), QSize(30, 1));
    EXPECT_EQ(picker.customWidthField()->text(), QStringLiteral("30"));
    EXPECT_EQ(state.aspectRatio(), 30.0);

    // A picture that measures 0 by 0 holds no ratio.
    const QString unreadable = m_folder.filePath(QStringLiteral("unreadable.png"));
    // The file has the name of a picture but no image data, so it measures 0 by 0. Division by
    // that height would give no usable ratio, hence the disabled picker.
    TalvoTestSupport::writeFile(unreadable, "no picture");
    PictureFile empty(QUrl::fromLocalFile(unreadable), true);
    ASSERT_EQ(empty.resolution(), Resolution(0, 0));
    CropEditorState emptyState(&empty);
    const CropAspectRatioPicker disabled(&emptyState);
    EXPECT_FALSE(disabled.isEnabled());
    EXPECT_EQ(disabled.customRatio(), QSize(0, 0));
}

// Typed coordinates go through their checks.
TEST_F(CropViewTest, CoordinateFieldsCheckWhatIsTyped)
{
    const std::shared_ptr<MediaFile> file = clip(QStringLiteral("fields.mp4"));
    ASSERT_TRUE(file);
    CropEditorState state(file.get());
    CropTextFields fields(&state);
    fields.show();
    ASSERT_EQ(fields.fields().size(), 4);
    // The fields are addressed by position: 0 is X and 2 is the width.
    EXPECT_EQ(fields.fields()[2]->captionLabel()->text(), QStringLiteral("Width"));
    state.setCrop(QRectF(0, 0, 200, 100));
    // The field follows the state only once events have run; read earlier, it could still show the
    // old width.
    QCoreApplication::processEvents();
    EXPECT_EQ(fields.fields()[2]->lineEdit()->text(), QStringLiteral("200"));
    commit(fields.fields()[0], QStringLiteral("500"));
    // X 500 leaves 640 - 500 = 140 for the width, as in the field checks.
    EXPECT_EQ(state.crop(), QRectF(500, 0, 140, 100));

    state.setAspectRatio(1.0);
    state.setCrop(QRectF(100, 100, 100, 100));
    // At ratio 1 a width of 500 needs a height of 500, but the picture has 360. Both sides become
    // 360, and y goes to 0.
    commit(fields.fields()[2], QStringLiteral("500"));
    EXPECT_EQ(state.crop(), QRectF(100, 0, 360, 360));
    QCoreApplication::processEvents();
    // The field must show the corrected number and not the 500 that was typed.
    EXPECT_EQ(fields.fields()[2]->lineEdit()->text(), QStringLiteral("360"));
    HV::Testing::saveScreenshot(&fields, QStringLiteral("CropTextFields"));
}

// The menu's items by the file and its group; saving, choosing and managing
// saved crops.
TEST_F(CropViewTest, TheOptionsMenuAndSavedCrops)
{
    // One text that cannot be read and one that can, stored before the first menu is built.
    SettingsManager::shared().setValue(TalvoSettings::savedCropsKey(),
                                       {QStringLiteral("garbage"), QStringLiteral("{{1, 2}, {300, 200}}")});
    const std::shared_ptr<MediaFile> first = clip(QStringLiteral("first.mp4"));
    const std::shared_ptr<MediaFile> alone = picture();
    ASSERT_TRUE(first && alone);
    group(QStringLiteral("crops"), {first, copies(*first, 1).first()});
    {
        CropEditorState pictureState(alone.get());
        const CropOptionsMenu none(&pictureState);
        // isHidden is used here because isVisible would be false for any widget that was never
        // shown and would prove nothing.
        EXPECT_TRUE(none.isHidden()) << "a picture of no group gets no menu";
    }
    CropEditorState state(first.get());
    CropOptionsMenu options(&state);
    EXPECT_TRUE(options.canApplyToAllFilesInGroup());
    // The text that does not read is skipped.
    EXPECT_EQ(menuTitles(options),
              (QStringList{QStringLiteral("Automatically detect letterbox..."), QStringLiteral("-"),
                           QStringLiteral("Apply to all files in group"), QStringLiteral("-"),
                           QStringLiteral("300x200 @ (1, 2)"), QStringLiteral("-"), QStringLiteral("Save Crop"),
                           QStringLiteral("Manage Saved Crops...")}));

    // The rectangle is larger than the 640 by 360 clip and is neither cut by the state nor on
    // saving: the stored text has the numbers as set.
    state.setCrop(QRectF(10, 20, 1280, 720));
    QCoreApplication::processEvents();
    menuItem(options, QStringLiteral("Save Crop"))->trigger();
    EXPECT_EQ(SettingsManager::shared().value(TalvoSettings::savedCropsKey()).last(),
              QStringLiteral("{{10, 20}, {1280, 720}}"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(menuItem(options, QStringLiteral("1280x720 @ (10, 20)")));
    // Save Crop is offered only while the current rectangle is not among the saved ones, so saving
    // makes the item disappear.
    EXPECT_FALSE(menuItem(options, QStringLiteral("Save Crop")));

    state.setAspectRatio(16.0 / 9);
    menuItem(options, QStringLiteral("300x200 @ (1, 2)"))->trigger();
    EXPECT_EQ(state.crop(), QRectF(1, 2, 300, 200));
    // Choosing a saved crop takes it as it is. 300 by 200 is 3:2, and the locked 16:9 neither
    // reshapes it nor is cleared by it.
    EXPECT_EQ(state.aspectRatio(), 16.0 / 9);
    QCoreApplication::processEvents();
    EXPECT_FALSE(menuItem(options, QStringLiteral("Save Crop"))) << "the rectangle is saved";

    menuItem(options, QStringLiteral("Apply to all files in group"))->trigger();
    EXPECT_TRUE(state.applyToAllFilesInGroup());

    // The sheet: one row per readable text, moved and deleted.
    SavedCrops::append(SettingsManager::shared(), QRectF(0, 0, 640, 360));
    CropManagerView manager;
    manager.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(manager.list()->count(), 3);
    // The list is exactly as high as its rows plus the frame at top and bottom, so its height
    // follows the number of saved crops.
    EXPECT_EQ(manager.list()->height(), 3 * CropManagerView::rowHeight + 2 * manager.list()->frameWidth());
    HV::Testing::saveScreenshot(&manager, QStringLiteral("CropManagerView"));
    // Moves the third row to the front. The index counts the rows shown, so the unreadable text
    // does not shift it: 640 by 360 is the one that moves.
    CropManagerView::move({2}, 0);
    const auto titles = [] {
        QStringList titles;
        for (const QRectF& rect : SavedCrops::read(SettingsManager::shared()))
            titles << SavedCrops::title(rect);
        return titles;
    };
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("640x360 @ (0, 0)"), QStringLiteral("300x200 @ (1, 2)"),
                                     QStringLiteral("1280x720 @ (10, 20)")}));
    auto* remove = manager.list()->itemWidget(manager.list()->item(1))->findChild<QPushButton*>();
    // The button is looked up again inside the wait, so the click goes to the one found by the
    // last check and not to a row replaced after the move.
    ASSERT_TRUE(HV::Testing::waitUntil([&] {
        remove = manager.list()->count() == 3 ? manager.list()->itemWidget(manager.list()->item(1))->findChild<QPushButton*>()
                                              : nullptr;
        return remove != nullptr;
    }));
    QTest::mouseClick(remove, Qt::LeftButton);
    // The settings change with the click, while the list is given time to follow.
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("640x360 @ (0, 0)"), QStringLiteral("1280x720 @ (10, 20)")}));
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return manager.list()->count() == 2; }));
}

// The time slider of a video: ticks for its duration, the time written while
// dragging and a render asked once on letting go; none for a picture.
TEST_F(CropViewTest, TheTimeSliderRendersOnRelease)
{
    const std::shared_ptr<MediaFile> file = clip(QStringLiteral("timed.mp4"), 6);
    ASSERT_TRUE(file);
    CropEditorState state(file.get());
    int renders = 0;
    // The callback counts through a reference, so the counter is declared before the strip and
    // outlives it.
    CropTimeSlider strip(&state, [&] { ++renders; });
    strip.resize(600, 60);
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    ASSERT_FALSE(strip.currentTicks().isEmpty());
    EXPECT_EQ(strip.currentTicks().first().label, QStringLiteral("00:00"));
    QSlider* slider = strip.slider();
    // While a QSlider is held down, a new position counts as a drag, and letting go emits
    // sliderReleased. These two calls thus stand in for pressing and releasing the mouse.
    slider->setSliderDown(true);
    slider->setSliderPosition(slider->maximum() / 2);
    // Half of a 6-second clip. The slider moves in whole steps, so the time may be off by a
    // fraction of a second.
    EXPECT_NEAR(state.time(), 3.0, 0.05);
    EXPECT_EQ(renders, 0);
    slider->setSliderDown(false);
    EXPECT_EQ(renders, 1);
    HV::Testing::saveScreenshot(&strip, QStringLiteral("CropTimeSlider"));

    const std::shared_ptr<MediaFile> still = picture();
    CropEditorState pictureState(still.get());
    const CropTimeSlider none(&pictureState, [] {});
    EXPECT_TRUE(none.isHidden());
}

namespace {

// An empty subclass gives the tests that need a display a suite name of their own, so that a test
// filter can select or leave them out, with the same helpers.
class CropViewOnDisplay : public CropViewTest
{
};

} // namespace

// On a display: the pointer over a handle makes it opaque with its resize
// pointer, and the gear's popup saves the rectangle.
TEST_F(CropViewOnDisplay, HoverAndTheGearPopup)
{
    const std::shared_ptr<MediaFile> movie = clip(QStringLiteral("popup.mp4"));
    ASSERT_TRUE(movie);
    // Starts from an empty list, so that the count of 1 and the first entry at the end can only
    // come from this test's own save.
    SettingsManager::shared().setValue(TalvoSettings::savedCropsKey(), QStringList());
    CropEditorState state(movie.get());
    state.setCrop(QRectF(100, 60, 320, 200));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* canvas = new CropImageView(&state, QImage(640, 360, QImage::Format_RGB32), &window);
    auto* options = new CropOptionsMenu(&state, &window);
    layout->addWidget(canvas, 1);
    layout->addWidget(options);
    window.resize(800, 560);
    ASSERT_TRUE(HV::Testing::showActivated(&window));

    const QPoint corner = canvas->handleCenter(CropCorner::Kind::topLeft).toPoint();
    // The pointer goes to a point inside the rectangle first, so that the second call is a real
    // move onto the handle. The hover may arrive later, hence the wait.
    QTest::mouseMove(canvas, corner + QPoint(30, 30));
    QTest::mouseMove(canvas, corner);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return canvas->hoveredHandle().has_value(); }));
    EXPECT_EQ(canvas->hoveredHandle()->kind(), CropCorner::Kind::topLeft);
    EXPECT_EQ(canvas->cursor().shape(), Qt::SizeFDiagCursor);
    // Gives the handle's new look time to be painted before the screenshot.
    QTest::qWait(200);
    const QImage hovered = HV::Testing::saveScreenshot(&window, QStringLiteral("CropImageView-hovered-handle"));
    // The hovered handle fully in the accent colour, the others at half.
    const QPoint other = canvas->mapTo(&window, canvas->handleCenter(CropCorner::Kind::bottomRight).toPoint());
    // handleCenter is in canvas coordinates and the screenshot shows the window, so both points
    // are mapped before the pixels are compared.
    EXPECT_GT(hovered.pixelColor(canvas->mapTo(&window, corner)).blue(), hovered.pixelColor(other).blue() + 30);
    QTest::mouseMove(canvas, corner + QPoint(60, 60));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !canvas->hoveredHandle().has_value(); }));

    bool saved = false;
    // The timer is set before the click because an open menu can run its own event loop and hold
    // up mouseClick until it closes. The timer still fires inside that loop and operates the popup
    // from there.
    QTimer::singleShot(300, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (popup) {
            HV::Testing::saveScreenshot(popup, QStringLiteral("CropOptionsMenu-popup"));
            for (QAction* action : popup->actions()) {
                if (action->text() == QStringLiteral("Save Crop")) {
                    // The item is made current and confirmed with Return, as from the keyboard;
                    // this also closes the menu and lets the click return.
                    popup->setActiveAction(action);
                    QTest::keyClick(popup, Qt::Key_Return);
                    saved = true;
                    return;
                }
            }
            // Reached when no item matches. Closing the popup lets the click return, and the wait
            // for saved then fails the test instead of hanging it.
            popup->close();
        }
    });
    QTest::mouseClick(options->button(), Qt::LeftButton);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return saved; }));
    ASSERT_TRUE(HV::Testing::waitUntil(
        [&] { return SettingsManager::shared().value(TalvoSettings::savedCropsKey()).size() == 1; }));
    EXPECT_EQ(SettingsManager::shared().value(TalvoSettings::savedCropsKey()).first(),
              QStringLiteral("{{100, 60}, {320, 200}}"));
}
