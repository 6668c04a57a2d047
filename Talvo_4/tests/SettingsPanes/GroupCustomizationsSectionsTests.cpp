/*
 * Drives the group customizations editor through its own controls and checks after each step both
 * the stored GroupCustomizations and which rows are visible. The first test uses CustomGroup
 * owners, the second a group with files, and the third goes from the header's popover through a
 * real conversion to a measurement of the written file. In the first two tests, state builds up
 * from step to step, so a row switched on or off early decides what later steps see. The last test
 * needs ffmpeg and ffprobe to be runnable, and it replaces a static sections factory while it
 * runs.
 */
#include "../QueueViews/QueueViewTestSupport.h"

#include "Talvo_4/QueueViews/GroupView+CustomizationsView.h"
#include "Talvo_4/QueueViews/GroupView+DestinationSection.h"
#include "Talvo_4/QueueViews/GroupView+Header.h"
#include "Talvo_4/SettingsPanes/GroupCustomizations+Transform.h"
#include "Talvo_4/SettingsPanes/GroupCustomizationsSections.h"
#include "Talvo_4/SettingsPanes/GroupCustomizationsView.h"
#include "Talvo_4/SettingsPanes/SettingsFormSection.h"
#include "Talvo_4/Shared/FixedImageSizeButton.h"
#include "Talvo_4/Shared/FixedImageWidthComponents.h"

#include "TalvoUIKit/Editors/ColorWell.h"
#include "TalvoUIKit/Editors/FileSizeRestrictionView.h"
#include "TalvoUIKit/Editors/IntegralSlider.h"
#include "TalvoUIKit/Editors/NumberField.h"
#include "TalvoUIKit/Editors/ScalingView.h"

#include "TalvoKit/Queue/CustomGroup.h"

#include "HVCoreUI/Pickers/EnumPicker.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace QueueViewTesting;

namespace {

using Row = GroupCustomizationsSections::Row;
using Section = GroupCustomizationsSections::Section;
using GroupCustomizationsSectionsTest = QueueViewTest;

Preset* videoPreset()
{
    return PresetRegistry::shared().defaultPreset(MediaFile::FileType::video);
}

// A fatal assertion in a helper leaves only the helper. With a null toggle the failure is recorded
// and the calling test goes on with its next line.
void click(FixedImageSizeToggle* toggle)
{
    ASSERT_NE(toggle, nullptr);
    QTest::mouseClick(toggle->checkBox(), Qt::LeftButton);
}

// The video stream's bitrate as ffprobe measures it, in kbit/s.
double videoKilobits(const QString& path)
{
    QProcess probe;
    // The output format drops the section wrapper and the key, so ffprobe prints the bare number,
    // which can be parsed as it is.
    probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                                            QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                                            QStringLiteral("stream=bit_rate"), QStringLiteral("-of"),
                                            QStringLiteral("default=nw=1:nk=1"), path});
    if (!probe.waitForFinished(60000))
        return 0;
    // ffprobe reports bits per second, so 1500000 becomes 1500.
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toDouble() / 1000;
}

} // namespace

// The number rows store their defaults when switched on and their ranges
// hold; stitching hides volume, speed, transform and the size limit; the
// sections follow the value's owner.
TEST_F(GroupCustomizationsSectionsTest, ValueRowsDefaultsRangesAndStitching)
{
    // Declared before the window so that it is destroyed after it. The layout makes the window the
    // parent of the sections, which therefore go away while the group they edit still exists.
    CustomGroup custom(QStringLiteral("Video"), *videoPreset());
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    GroupCustomizationsSections* sections = GroupCustomizationsSections::forCustomGroup(custom);
    layout->addWidget(sections);
    window.resize(560, 900);
    window.show();
    // isVisible() is true only when every ancestor is shown too, so the visibility checks below
    // mean something only once the window is up.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(sections->preset(), videoPreset());

    // The member pointers let one loop read five different fields. The entries must stay in the
    // order of GroupCustomizationsModel::valueRows(), because the loop uses an entry's position as
    // the index into that list.
    const struct {
        Row row;
        std::optional<qint64> GroupCustomizations::*field;
        qint64 stored;
        qint64 lower;
        qint64 upper;
    } rows[] = {{Row::bitrate, &GroupCustomizations::bitrate, 1200, 300, 100000},
                {Row::maxBitrate, &GroupCustomizations::maxBitrate, 2000, 300, 200000},
                {Row::audioBitrate, &GroupCustomizations::audioBitrate, 128, 20, 512},
                {Row::audioVolumeAdjustment, &GroupCustomizations::audioVolumeAdjustment, 25, -100, 100},
                {Row::speedAdjustment, &GroupCustomizations::speedAdjustment, 100, 50, 200}};
    // The entry has to be taken by reference. The position is computed as &row - rows, which would
    // be meaningless for a copy.
    for (const auto& row : rows) {
        // Rows whose feature is not in the preset's feature set are passed over, so the loop holds
        // for presets that support only some of them.
        if (!custom.customizations().featureSet.contains(GroupCustomizationsModel::valueRows({})[int(&row - rows)].feature))
            continue;
        IntegralSlider* slider = sections->slider(row.row);
        ASSERT_NE(slider, nullptr);
        EXPECT_FALSE(slider->isVisible());
        // Switching on is what writes the default. For the bitrate the field becomes 1200 and the
        // slider appears, both without further input.
        click(sections->toggle(row.row));
        EXPECT_EQ(custom.customizations().*row.field, row.stored);
        EXPECT_TRUE(slider->isVisible());
        EXPECT_EQ(slider->range(), (HV::ClosedRange<qint64>{row.lower, row.upper}));
        // Typed values are clamped to the range.
        slider->field()->setText(QString::number(row.upper + 5000));
        // The commit signal is emitted by hand with the field's current text. For the bitrate the
        // text is 105000 and the stored value ends up as 100000, the upper end of the range.
        Q_EMIT slider->field()->committed(slider->field()->text());
        EXPECT_EQ(custom.customizations().*row.field, row.upper);
    }
    HV::Testing::saveScreenshot(&window, QStringLiteral("GroupCustomizationsSections-values"));
    // The loop left the bitrate switched on at 100000, so this click switches it off. The field
    // then has to be empty, not merely back at its default.
    click(sections->toggle(Row::bitrate));
    EXPECT_FALSE(custom.customizations().bitrate.has_value());
    EXPECT_FALSE(sections->slider(Row::bitrate)->isVisible());

    // The transformation picker in its order, with the symbols.
    const QStringList labels{QStringLiteral("None"),   QStringLiteral("90º Clockwise"),     QStringLiteral("90º Counterclockwise"),
                             QStringLiteral("180º"), QStringLiteral("Flip Horizontally"), QStringLiteral("Flip Vertically")};
    // The raw values don't follow the order in the picker: "180º" is at index 3 but has raw value
    // 5, and "Flip Vertically" is at index 5 with raw value 3. An index must go through allCases()
    // before it is stored, as using it directly would pick another transform.
    const QList<qint64> raw{0, 1, 2, 5, 4, 3};
    ASSERT_EQ(sections->transformPicker()->count(), 6);
    for (int index = 0; index < 6; ++index) {
        EXPECT_EQ(sections->transformPicker()->text(index), labels[index]);
        EXPECT_EQ(GroupCustomizations::Transform::allCases()[index].rawValue(), raw[index]);
        EXPECT_TRUE(HV::isKnownSymbol(transformSymbolName(GroupCustomizations::Transform::allCases()[index])));
        EXPECT_FALSE(sections->transformPicker()->icon(index).isNull());
    }

    // Stitching: the joined file's rows come, volume, speed, transform and
    // the size limit go; no name is proposed without files.
    EXPECT_TRUE(sections->section(Section::stitching)->isVisible());
    // Checked before stitching is switched on, so that the hidden row further down is a change
    // caused by stitching and not a row that was never shown.
    EXPECT_TRUE(sections->row(Row::fileSizeRestriction)->isVisible());
    click(sections->toggle(Row::stitchFiles));
    EXPECT_TRUE(custom.customizations().isStitching);
    // Events already queued are handled first, so the checks below see the state after any posted
    // updates.
    QApplication::processEvents();
    for (const Row hidden : {Row::audioVolumeAdjustment, Row::speedAdjustment, Row::transform, Row::fileSizeRestriction})
        EXPECT_FALSE(sections->row(hidden)->isVisible());
    // The section has to stay even while the volume, speed and transform rows are hidden.
    EXPECT_TRUE(sections->section(Section::adjustments)->isVisible());
    EXPECT_TRUE(sections->row(Row::stitchedFileName)->isVisible());
    EXPECT_FALSE(custom.customizations().stitchedFileName.has_value());
    EXPECT_FALSE(sections->clearNameButton()->isVisible());
    HV::Testing::saveScreenshot(&window, QStringLiteral("GroupCustomizationsSections-stitching"));

    // A name typed, then cleared: none, not the empty text.
    QTest::keyClicks(sections->stitchedNameField(), QStringLiteral("Joined"));
    // Unlike the number fields above, the name is stored as it is typed. No commit signal and no
    // Return key is needed.
    EXPECT_EQ(custom.customizations().stitchedFileName, QStringLiteral("Joined"));
    EXPECT_TRUE(sections->clearNameButton()->isVisible());
    QTest::mouseClick(sections->clearNameButton(), Qt::LeftButton);
    EXPECT_FALSE(custom.customizations().stitchedFileName.has_value());
    EXPECT_TRUE(sections->stitchedNameField()->text().isEmpty());
    // Stitching goes off again because the size limit, which it hides, is the next thing tested.
    click(sections->toggle(Row::stitchFiles));
    EXPECT_TRUE(sections->row(Row::fileSizeRestriction)->isVisible());

    // Size limit: 700000 kB for a video preset.
    sections->fileSizeView()->toggle()->click();
    EXPECT_EQ(custom.customizations().fileSizeRestriction, 700000);

    // The letter-box colour only for a letter-boxed resolution; a picked
    // colour keeps size and option.
    EXPECT_FALSE(sections->row(Row::letterBoxColor)->isVisible());
    // The whole value is copied, changed and set back, so the settings made earlier survive. The
    // row has to react to the group's change by itself, as nothing in the editor is clicked and no
    // events are processed in between.
    GroupCustomizations boxed = custom.customizations();
    boxed.scaling = Scaling::resolution(ResolutionScaling(1280, 720, ResolutionScaling::ScaleOptions::fixedWithLetterBox));
    custom.setCustomizations(boxed);
    EXPECT_TRUE(sections->row(Row::letterBoxColor)->isVisible());
    // The picked colour is half transparent on purpose. The stored colour is compared by red,
    // green and blue alone, and the well must afterwards show an alpha of 1.0 rather than 0.5.
    Q_EMIT sections->letterBoxWell()->colorPicked(QColor::fromRgbF(1, 0, 0, 0.5));
    const std::optional<ResolutionScaling> picked = custom.customizations().scaling->resolutionScaling();
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->width(), 1280);
    EXPECT_EQ(picked->height(), 720);
    EXPECT_EQ(picked->scaleOptions(), ResolutionScaling::ScaleOptions::fixedWithLetterBox);
    EXPECT_EQ(picked->letterBoxColor(), ResolutionScaling::Color(1, 0, 0));
    EXPECT_EQ(sections->letterBoxWell()->color().alphaF(), 1.0);

    // Another preset class: an audio preset's size limit.
    CustomGroup audio(QStringLiteral("Audio"), *PresetRegistry::shared().defaultPreset(MediaFile::FileType::audio));
    // These sections get no parent, so the unique_ptr owns them. It is declared after the group
    // and is therefore destroyed before it.
    std::unique_ptr<GroupCustomizationsSections> audioSections(GroupCustomizationsSections::forCustomGroup(audio));
    audioSections->fileSizeView()->toggle()->click();
    // The same toggle that stored 700000 for the video preset stores 2000 here, so the default is
    // chosen by the preset's file type.
    EXPECT_EQ(audio.customizations().fileSizeRestriction, 2000);
}

// A group with files: the stitching section needs two; turning stitching
// on proposes the files' common name unless a name is typed.
TEST_F(GroupCustomizationsSectionsTest, StitchingNeedsTwoFilesAndProposesAName)
{
    const std::shared_ptr<MediaFile> first = clip(QStringLiteral("Holiday Trip part 1.mov"), 1);
    const std::shared_ptr<MediaFile> second = clip(QStringLiteral("Holiday Trip part 2.mov"), 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const auto holiday = group(QStringLiteral("holiday"), {first}, false);
    std::unique_ptr<GroupCustomizationsSections> sections(
        GroupCustomizationsSections::forGroup(*holiday, holiday->preset()));
    // Shown as a window of its own, since the section's isVisible() would be false under a hidden
    // parent whatever the number of files.
    sections->show();
    EXPECT_FALSE(sections->section(Section::stitching)->isVisible());
    // The second file is added to the group while the editor is open. The section has to appear in
    // the existing editor, without it being built again.
    holiday->addFiles({second}, ConversionGroup::FileAddingMode::regular);
    EXPECT_TRUE(sections->section(Section::stitching)->isVisible());

    // The spy is connected before the click, so a proposal that finishes during the click is
    // counted as well.
    QSignalSpy proposals(sections.get(), &GroupCustomizationsSections::nameProposalFinished);
    click(sections->toggle(Row::stitchFiles));
    // QSignalSpy::wait() only notices signals emitted after it is called. Without the check of
    // count() first, a proposal that had already finished would cost ten seconds and fail the
    // test.
    ASSERT_TRUE(proposals.count() > 0 || proposals.wait(10000));
    // The base names "Holiday Trip part 1" and "Holiday Trip part 2" agree up to and including the
    // space after "part". The proposal comes without that trailing space.
    EXPECT_EQ(holiday->customizations().stitchedFileName, QStringLiteral("Holiday Trip part"));
    EXPECT_EQ(sections->stitchedNameField()->text(), QStringLiteral("Holiday Trip part"));

    // Off keeps the name; a typed name is never replaced.
    click(sections->toggle(Row::stitchFiles));
    EXPECT_EQ(holiday->customizations().stitchedFileName, QStringLiteral("Holiday Trip part"));
    // The name is set on the group and not typed into the field, so what protects it is the stored
    // value.
    holiday->modifyCustomizations([](GroupCustomizations& c) { c.stitchedFileName = QStringLiteral("Mine"); });
    click(sections->toggle(Row::stitchFiles));
    QApplication::processEvents();
    EXPECT_EQ(holiday->customizations().stitchedFileName, QStringLiteral("Mine"));

    // An empty name counts as none.
    click(sections->toggle(Row::stitchFiles));
    // The optional holds a value here, a null string, so has_value() alone would take it for a
    // name. The text itself has to be looked at.
    holiday->modifyCustomizations([](GroupCustomizations& c) { c.stitchedFileName = QString(); });
    // The spy still holds the signal of the first proposal. Left there, it would satisfy the count
    // below at once, before the new proposal is done.
    proposals.clear();
    click(sections->toggle(Row::stitchFiles));
    ASSERT_TRUE(proposals.count() > 0 || proposals.wait(10000));
    EXPECT_EQ(holiday->customizations().stitchedFileName, QStringLiteral("Holiday Trip part"));
}

// The group header's popup shows the editor below its destination; a video
// bitrate of 1500 set there is what the output carries.
TEST_F(GroupCustomizationsSectionsTest, ThePopupEditsTheGroupAndTheOutputFollows)
{
    // The setter returns the factory it replaces. It is static and outlives this test, so the old
    // one is kept here and put back on the last line.
    const GroupViewCustomizationsView::SectionsFactory before = GroupViewCustomizationsView::setSectionsFactory({});
    GroupCustomizationsView::install();
    // A noisy picture, so that the encoder needs the bitrate it is given.
    const QString path = m_folder.filePath(QStringLiteral("bitrate.mov"));
    // Quantizer 0 makes x264 encode this noise without loss, which gives a source far above 1500
    // kbit/s. A plain picture could be encoded in much less than the target, and the measured rate
    // would then say nothing about the setting.
    ASSERT_TRUE(TalvoTestSupport::runFFmpeg(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc2=d=4:s=640x360,noise=alls=60:allf=t+u"), QStringLiteral("-c:v"),
         QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-qp"),
         QStringLiteral("0"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), path}));
    const std::shared_ptr<MediaFile> source = recognise(path);
    ASSERT_NE(source, nullptr);
    const auto clips = group(QStringLiteral("bitrate"), {source});

    GroupViewHeader header(*clips);
    header.resize(900, GroupViewHeader::preferredHeight());
    header.show();
    header.showCustomizations();
    QWidget* popover = header.customizationsPopover();
    ASSERT_NE(popover, nullptr);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return popover->isVisible(); }));
    auto* editor = popover->findChild<GroupCustomizationsView*>();
    ASSERT_NE(editor, nullptr);
    auto* customizations = popover->findChild<GroupViewCustomizationsView*>();
    ASSERT_NE(customizations, nullptr);
    // Both positions are mapped into the popover, as each widget's own y() is relative to its own
    // parent and the two can't be compared directly.
    EXPECT_LT(customizations->destinationSection()->mapTo(popover, QPoint()).y(), editor->mapTo(popover, QPoint()).y());
    GroupCustomizationsSections* sections = editor->sections();
    click(sections->toggle(Row::bitrate));
    IntegralSlider* slider = sections->slider(Row::bitrate);
    slider->field()->setText(QStringLiteral("1500"));
    Q_EMIT slider->field()->committed(slider->field()->text());
    EXPECT_EQ(clips->customizations().bitrate, 1500);
    HV::Testing::saveScreenshot(popover, QStringLiteral("GroupCustomizationsView-popover"));
    popover->close();

    EXPECT_TRUE(finishes(clips->start()));
    // The file gets its conversion object at some point after the start, so it is waited for
    // before its state is read.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return source->conversion() != nullptr; }, 30000));
    const std::shared_ptr<Conversion> conversion = source->conversion();
    // The wait also ends on an error. A failed conversion is then reported by the next assertion
    // instead of after three minutes.
    ASSERT_TRUE(HV::Testing::waitUntil(
        [&] { return conversion->state() == Conversion::State::finished || conversion->error().has_value(); }, 180000));
    ASSERT_FALSE(conversion->error().has_value());
    const QStringList written = outputs();
    // Exactly one output is required, so that first() is surely the file this conversion wrote.
    ASSERT_EQ(written.size(), 1);
    const double kilobits = videoKilobits(QDir(m_output).filePath(written.first()));
    // A quarter either way is allowed, 1125 to 1875 kbit/s, because an encoder meets a target rate
    // only roughly on a short clip. The 0 of a failed measurement falls outside this range too.
    EXPECT_NEAR(kilobits, 1500, 375) << written.first().toStdString();
    GroupViewCustomizationsView::setSectionsFactory(before);
}
