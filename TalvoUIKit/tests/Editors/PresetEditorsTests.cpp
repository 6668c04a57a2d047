/*
 * Checks which editor makeEditor builds for a preset and how the filter section inside image
 * editors behaves. The editor is judged by the class names of its direct children, compared with a
 * list for each preset, and where two presets share a section class the test looks deeper for the
 * format's own view. The filter test exchanges a factory that is shared by the whole program, so
 * it has to put the installed one back at its end.
 */
#include "TalvoUIKit/Editors/PresetEditors.h"

#include "TalvoUIKit/Editors/EditFiltersSection.h"
#include "TalvoUIKit/Editors/FLACFormatView.h"
#include "TalvoUIKit/Editors/ImageFormatEditorView.h"
#include "TalvoUIKit/Editors/ImageFormatRestrictionsSection.h"
#include "TalvoUIKit/Editors/LosslessAudioFormatOptionsView.h"
#include "TalvoUIKit/Editors/LosslessAudioFormatSection.h"
#include "TalvoUIKit/Editors/LossyAudioFormatView.h"
#include "TalvoUIKit/Editors/MetadataSection.h"

#include "TalvoKit/Arguments/ImageFilters/BlurImageFilters.h"
#include "TalvoKit/Arguments/ImageFilters/ColorEffectImageFilters.h"
#include "TalvoKit/Presets/AudioPresets.h"
#include "TalvoKit/Presets/ImagePresets.h"
#include "TalvoKit/Presets/MP4Preset.h"
#include "TalvoKit/Presets/PDFPresets.h"
#include "TalvoKit/Presets/TextPresets.h"

#include "HVCoreUI/tests/support/Screenshots.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The sections of an editor, top to bottom, by their types.
QStringList parts(QWidget* editor)
{
    // Only direct children count, so the widgets inside a section don't appear. The order is that
    // of the parent's child list and not of the positions on screen, and className() gives the
    // name known to Qt's meta-object system.
    QStringList names;
    for (QWidget* child : editor->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        names.append(QString::fromLatin1(child->metaObject()->className()));
    return names;
}

} // namespace

// The editor by the preset's class and its format's class; presets without
// an editor of this kit get none.
TEST(PresetEditors, TheEditorFollowsThePresetAndItsFormat)
{
    const struct
    {
        std::shared_ptr<Preset> preset;
        QStringList parts;
    } cases[] = {
        {std::make_shared<AACPreset>("t.aac", "AAC"), {"LossyAudioFormatView", "MetadataSection"}},
        {std::make_shared<FLACPreset>("t.flac", "FLAC"), {"LosslessAudioFormatSection", "MetadataSection"}},
        {std::make_shared<AIFFPreset>("t.aiff", "AIFF"), {"LosslessAudioFormatSection", "MetadataSection"}},
        {std::make_shared<MP4Preset>("t.mp4", "MP4"), {"MP4PresetView"}},
        {std::make_shared<JPEGPreset>("t.jpeg", "JPEG"), {"ImageFormatEditorView", "EditFiltersSection", "MetadataSection"}},
        {std::make_shared<TIFFPreset>("t.tiff", "TIFF"), {"ImageFormatRestrictionsSection", "EditFiltersSection", "MetadataSection"}},
        {std::make_shared<BMPPreset>("t.bmp", "BMP"), {"ImageFormatRestrictionsSection", "EditFiltersSection", "MetadataSection"}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.preset->name().toStdString());
        // The caller owns the returned editor. It is declared after the preset it edits and
        // therefore goes first.
        std::unique_ptr<QWidget> editor(TalvoUIKit::makeEditor(*entry.preset));
        ASSERT_TRUE(editor);
        // Comparing the lists checks the order as well as the names, so swapped sections fail too.
        EXPECT_EQ(parts(editor.get()), entry.parts);
    }
    // FLAC and AIFF both show a LosslessAudioFormatSection in the table above; only the view
    // inside tells them apart, FLACFormatView for the one and the general options view for the
    // other.
    FLACPreset flac(QStringLiteral("t.flac2"), QStringLiteral("FLAC"));
    std::unique_ptr<QWidget> flacEditor(TalvoUIKit::makeEditor(flac));
    EXPECT_TRUE(flacEditor->findChild<FLACFormatView*>());
    AIFFPreset aiff(QStringLiteral("t.aiff2"), QStringLiteral("AIFF"));
    std::unique_ptr<QWidget> aiffEditor(TalvoUIKit::makeEditor(aiff));
    EXPECT_TRUE(qobject_cast<LosslessAudioFormatOptionsView*>(aiffEditor->findChild<LosslessAudioFormatSection*>()->editor()));

    // A format neither lossy nor lossless gives the empty editor.
    AACPreset silent(QStringLiteral("t.silent"), QStringLiteral("Silent"));
    // The preset keeps its class and only the format is replaced, so the result depends on the
    // format alone. The editor exists but has no sections, which differs from getting no editor at
    // all.
    silent.setAudioFormat(std::make_unique<NoAudioFormat>());
    std::unique_ptr<QWidget> silentEditor(TalvoUIKit::makeEditor(silent));
    ASSERT_TRUE(silentEditor);
    EXPECT_TRUE(parts(silentEditor.get()).isEmpty());

    PDFPreset pdf(QStringLiteral("t.pdf"), QStringLiteral("PDF"));
    TextPreset text(QStringLiteral("t.text"), QStringLiteral("Text"));
    // Document presets get their document editor.
    std::unique_ptr<QWidget> pdfEditor(TalvoUIKit::makeEditor(pdf));
    std::unique_ptr<QWidget> textEditor(TalvoUIKit::makeEditor(text));
    EXPECT_EQ(parts(pdfEditor.get()), QStringList({"PDFPresetView"}));
    EXPECT_EQ(parts(textEditor.get()), QStringList({"TextPresetView"}));
    EXPECT_TRUE(TalvoUIKit::hasEditor(pdf));

    JPEGPreset jpeg(QStringLiteral("t.jpeg2"), QStringLiteral("JPEG"));
    std::unique_ptr<QWidget> jpegEditor(TalvoUIKit::makeEditor(jpeg));
    jpegEditor->resize(480, jpegEditor->sizeHint().height());
    HV::Testing::saveScreenshot(jpegEditor.get(), QStringLiteral("PresetEditors-JPEG"));
    AACPreset aac(QStringLiteral("t.aac2"), QStringLiteral("AAC"));
    std::unique_ptr<QWidget> aacEditor(TalvoUIKit::makeEditor(aac));
    aacEditor->resize(480, aacEditor->sizeHint().height());
    HV::Testing::saveScreenshot(aacEditor.get(), QStringLiteral("PresetEditors-AAC"));
}

// The footer sums the chain up and follows the preset; "Edit..." shows only
// while a filter-chain editor is installed (the kit's start-up installs its
// own).
TEST(PresetEditors, TheFiltersFooterFollowsThePreset)
{
    // Setting a factory returns the one it replaces. The empty one takes the editor away for this
    // test, and the old one is kept for the last line; the assertion makes sure that there was one
    // to keep.
    EditFiltersSection::FilterEditorFactory installed = EditFiltersSection::setFilterEditorFactory({});
    ASSERT_TRUE(installed);
    JPEGPreset preset(QStringLiteral("t.filters"), QStringLiteral("JPEG"));
    EditFiltersSection section(preset);
    EXPECT_EQ(section.footer()->text(), QStringLiteral("No Filters Applied"));
    EXPECT_TRUE(section.editButton()->isHidden());
    // The filters are set while the section already exists, so the footer has to update itself.
    // Two filters give their two names with one arrow between them, in the order of the chain.
    preset.setFilters({std::make_shared<GaussianBlurImageFilter>(), std::make_shared<SepiaToneImageFilter>()});
    EXPECT_EQ(section.footer()->text(), QStringLiteral("Gaussian Blur \u279C Sepia"));

    EditFiltersSection::setFilterEditorFactory(
        [](ImagePreset&, QWidget* parent) { return new QLabel(QStringLiteral("Chain"), parent); });
    // A second section is built after the factory was set; the check does not rely on the first
    // one noticing the change.
    EditFiltersSection withEditor(preset);
    EXPECT_FALSE(withEditor.editButton()->isHidden());
    // The factory is static and outlives this test, so leaving the label factory in place would
    // change the sections of later tests.
    EditFiltersSection::setFilterEditorFactory(std::move(installed));
}
