/*
 * Builds VideoAdvancedSection for several formats and checks which rows its form holds, what its
 * controls write to the format, and how the acceleration row settles once the encoders are known.
 * Row order is read through rowNames; where visibility matters, showExpanded first puts the
 * section in a shown window. The format is the state both sides share: a click is checked on the
 * format, and a value set on the format is checked on the row. EncoderRegistry outlives a single
 * test, so the test that swaps the FFmpeg program rebuilds it before, during and after the swap.
 */
#include "EditorTestSupport.h"

#include "TalvoUIKit/Editors/CollapsibleSection.h"
#include "TalvoUIKit/Editors/FramerateSelectionView.h"
#include "TalvoUIKit/Editors/HardwareAccelerationToggle.h"
#include "TalvoUIKit/Editors/IntegralSlider.h"
#include "TalvoUIKit/Editors/OptionPickerRow.h"
#include "TalvoUIKit/Editors/VideoAdvancedSection.h"

#include "TalvoKit/Arguments/EncoderRegistry.h"
#include "TalvoKit/Formats/H264Format.h"
#include "TalvoKit/Formats/HEVCFormat.h"
#include "TalvoKit/Formats/MPEG2Format.h"

#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/tests/ConsoleLog.h"
#include "HVCore/tests/LogCapture.h"
#include "HVCore/tests/ScopedEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QTemporaryDir>

#include <QCoroTask>

#include <QLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The rows of the section's form, top to bottom, by type or title.
QStringList rowNames(const VideoAdvancedSection& section)
{
    QStringList names;
    QFormLayout* form = section.form();
    for (int row = 0; row < form->rowCount(); ++row) {
        // A row can hold its widget beside a label or across both columns, so both roles are
        // tried. A row that yields no widget, such as a nested layout, is left out of the names.
        QLayoutItem* item = form->itemAt(row, QFormLayout::FieldRole);
        if (item == nullptr)
            item = form->itemAt(row, QFormLayout::SpanningRole);
        QWidget* widget = item ? item->widget() : nullptr;
        if (widget == nullptr)
            continue;
        // The two pickers share a type, so they are told apart by pointer. A check box gives its
        // caption and other widgets their class name, which is why "Keyframe Interval" and
        // "IntegralSlider" stand side by side in the expected lists.
        if (auto* picker = qobject_cast<OptionPickerRow*>(widget))
            names.append(picker == section.interlacement() ? QStringLiteral("Interlacement")
                         : picker == section.colorHandling() ? QStringLiteral("Color Handling")
                                                             : picker->objectName());
        else if (auto* toggle = qobject_cast<QCheckBox*>(widget))
            names.append(toggle->text());
        else
            names.append(QString::fromLatin1(widget->metaObject()->className()));
    }
    return names;
}

// The section of the format, expanded, in a window on screen.
bool showExpanded(VideoFormat& format, std::unique_ptr<QWidget>& window, VideoAdvancedSection*& section)
{
    // The section is a child of the window, so the raw pointer handed back is valid only while the
    // caller's unique_ptr holds that window. Callers declare the format before the window, so that
    // the section bound to it is destroyed first.
    window = EditorTesting::columnWindow();
    section = new VideoAdvancedSection(format, {}, window.get());
    window->layout()->addWidget(section);
    section->section()->setExpanded(true);
    return HV::Testing::showActivated(window.get());
}

} // namespace

// Collapsed at first; then the frame rate, the two pickers, the
// acceleration row for H.264 and HEVC only, H.264's keyframe rows, and the
// embedding editor's rows last.
TEST(VideoAdvancedSection, RowsInTheirOrder)
{
    H264Format h264;
    // The callback plays the embedding editor: it gets the form and a parent, and its row has to
    // land after the section's own. With {} in its place, as below, only the section's rows
    // remain.
    VideoAdvancedSection section(h264, [](QFormLayout* form, QWidget* parent) {
        auto* own = new QCheckBox(QStringLiteral("Editor's own"), parent);
        form->addRow(own);
    });
    EXPECT_FALSE(section.section()->isExpanded());
    EXPECT_EQ(rowNames(section), (QStringList{"FramerateSelectionView", "Interlacement", "Color Handling",
                                             "HardwareAccelerationToggle", "Keyframe Interval", "IntegralSlider",
                                             "Editor's own"}));
    EXPECT_EQ(EditorTesting::comboTexts(section.interlacement()->comboBox()), (QStringList{"Automatic", "Deinterlace", "Interlace"}));
    EXPECT_EQ(EditorTesting::comboTexts(section.colorHandling()->comboBox()), (QStringList{"Automatic", "SDR", "HDR"}));
    // Index 2 of Automatic, SDR, HDR is HDR, so this ties the order of the entries to the values
    // of the enum.
    EditorTesting::choose(section.colorHandling()->comboBox(), 2);
    EXPECT_EQ(h264.colorHandling(), VideoFormat::ColorHandling::hdr);

    HEVCFormat hevc;
    VideoAdvancedSection hevcSection(hevc, {});
    // The accessors return null for a row that the format does not get, so a plain truth test
    // tells whether the row was built.
    EXPECT_TRUE(hevcSection.hardwareAcceleration());
    EXPECT_FALSE(hevcSection.keyframeIntervalToggle());
    MPEG2Format mpeg2;
    VideoAdvancedSection plain(mpeg2, {});
    EXPECT_FALSE(plain.hardwareAcceleration());
    EXPECT_EQ(rowNames(plain), (QStringList{"FramerateSelectionView", "Interlacement", "Color Handling"}));
}

// "Keyframe Interval" on stores 50 and shows the 1 to 1000 slider; off
// clears it; on again stores 50, not the earlier value.
TEST(VideoAdvancedSection, TheKeyframeIntervalToggle)
{
    H264Format format;
    std::unique_ptr<QWidget> window;
    VideoAdvancedSection* section = nullptr;
    ASSERT_TRUE(showExpanded(format, window, section));
    EXPECT_FALSE(section->keyframeIntervalToggle()->isChecked());
    EXPECT_FALSE(section->keyframeInterval()->isVisible());
    section->keyframeIntervalToggle()->click();
    EXPECT_EQ(format.forcedKeyframeInterval(), 50);
    EXPECT_TRUE(section->keyframeInterval()->isVisible());
    EXPECT_EQ(section->keyframeInterval()->range().lowerBound, 1);
    EXPECT_EQ(section->keyframeInterval()->range().upperBound, 1000);
    // Set on the format, not through the slider, to show that the slider follows the format. 120
    // also differs from 50, so the last step can tell a fresh start from a remembered value.
    format.setForcedKeyframeInterval(120);
    EXPECT_EQ(section->keyframeInterval()->displayedValue(), 120);
    section->keyframeIntervalToggle()->click();
    EXPECT_EQ(format.forcedKeyframeInterval(), std::nullopt);
    EXPECT_FALSE(section->keyframeInterval()->isVisible());
    section->keyframeIntervalToggle()->click();
    EXPECT_EQ(format.forcedKeyframeInterval(), 50);
}

// Against Debian's FFmpeg, which has libx264 and libx265, the spinner row
// of H.264 and HEVC turns into the switch over the format's setting; with a
// program that lists no libx264 the row goes away. A row that is gone when
// the answer comes is left alone.
TEST(VideoAdvancedSectionOnDisplay, TheAccelerationRowAsksForTheSoftwareEncoder)
{
    // waitFor runs the event loop until the rebuild is done, so the rows below are answered from
    // the FFmpeg found now and not from an older list.
    QCoro::waitFor(EncoderRegistry::rebuild());
    for (bool hevc : {false, true}) {
        SCOPED_TRACE(hevc ? "HEVC" : "H.264");
        std::unique_ptr<VideoFormat> format;
        if (hevc)
            format = std::make_unique<HEVCFormat>();
        else
            format = std::make_unique<H264Format>();
        std::unique_ptr<QWidget> window;
        VideoAdvancedSection* section = nullptr;
        ASSERT_TRUE(showExpanded(*format, window, section));
        HardwareAccelerationToggle* row = section->hardwareAcceleration();
        // The optional stays empty while the answer is pending. The wait is an ASSERT because the
        // next line dereferences it.
        ASSERT_TRUE(HV::Testing::waitUntil([row] { return row->canDisableHardwareAcceleration().has_value(); }, 30000));
        EXPECT_TRUE(*row->canDisableHardwareAcceleration());
        EXPECT_TRUE(row->toggle()->isVisible());
        EXPECT_TRUE(row->toggle()->isChecked());
        row->toggle()->click();
        EXPECT_FALSE(format->isHardwareAccelerationEnabled());
        if (!hevc) {
            window->resize(520, window->sizeHint().height());
            HV::Testing::saveScreenshot(window.get(), QStringLiteral("VideoAdvancedSection-H264"));
        }
    }

    // Declared outside the block below, so that the stub still exists for as long as the
    // environment points to it.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString stub = folder.filePath(QStringLiteral("ffmpeg"));
    QFile script(stub);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Whatever its arguments, the stub prints a listing with two encoders, mpeg4 and aac, so a
    // search for libx264 finds nothing.
    script.write("#!/bin/sh\nprintf 'Encoders:\\n ------\\n V..... mpeg4   MPEG-4 part 2\\n A..... aac   AAC\\n'\n");
    // Closing writes out the buffered text, and Linux refuses to execute a file that is still open
    // for writing. The owner's execute bit then lets it start as a program.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    {
        // The variable has to be set before the rebuild, or the list would come from the same
        // FFmpeg as in the loop above.
        ScopedEnvironment environment("HV_FFMPEG_PATH", stub);
        QCoro::waitFor(EncoderRegistry::rebuild());
        H264Format format;
        std::unique_ptr<QWidget> window;
        VideoAdvancedSection* section = nullptr;
        ASSERT_TRUE(showExpanded(format, window, section));
        HardwareAccelerationToggle* row = section->hardwareAcceleration();
        ASSERT_TRUE(HV::Testing::waitUntil([row] { return row->canDisableHardwareAcceleration().has_value(); }, 30000));
        EXPECT_FALSE(*row->canDisableHardwareAcceleration());
        EXPECT_FALSE(row->isVisible());
        // Hiding the row must not change the setting: acceleration stays on, as there is no
        // software encoder to switch to.
        EXPECT_TRUE(format.isHardwareAccelerationEnabled());

        // A row deleted before its answer comes is not touched.
        auto* gone = new HardwareAccelerationToggle(format);
        // Deleted straight after construction; processEvents then lets an answer that is still
        // queued run against the missing row.
        delete gone;
        QCoreApplication::processEvents();
    }
    // Read again outside the block, so that later tests in this process do not work with the
    // stub's two encoders.
    QCoro::waitFor(EncoderRegistry::rebuild());
}

namespace {

// A format that supports acceleration without naming its encoder for
// conversions without it.
class UndeclaredEncoderFormat final : public VideoFormat
{
public:
    bool supportsHardwareAcceleration() const override { return true; }
};

} // namespace

// Such a format is treated as switchable, with a log line, and asks nobody.
TEST(VideoAdvancedSection, AFormatWithoutItsSoftwareEncoderIsSwitchable)
{
    ASSERT_TRUE(ConsoleLog::isActive());
    UndeclaredEncoderFormat format;
    // The capture has to exist before the row, since the message is logged while the row is
    // constructed.
    LogCapture log;
    HardwareAccelerationToggle row(format);
    // No wait is needed here, unlike with a declared encoder: the answer is there when the
    // constructor returns. An empty optional would fail this comparison too.
    EXPECT_EQ(row.canDisableHardwareAcceleration(), true);
    EXPECT_TRUE(log.text().contains(" supports hardware acceleration but does not declare which encoder is used in case of "
                                    "non-accelerated conversions."))
        << log.text().toStdString();
    row.toggle()->click();
    EXPECT_FALSE(format.isHardwareAccelerationEnabled());
}
