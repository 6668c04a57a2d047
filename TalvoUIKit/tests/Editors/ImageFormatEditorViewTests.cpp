/*
 * Checks which option rows an image format's editor offers and how its bit depth picker exchanges
 * values with the format. ImageFormatEditorView::make is the way in: it yields an editor or null,
 * and rowTitles turns the editor's advanced section into a list of titles to compare. Values are
 * tested in both directions, from pop-up picks to the format and from a setter call back to the
 * picker. The tests own the formats and create them before the editors that work on them.
 */
#include "TalvoUIKit/Editors/ImageFormatEditorView.h"

#include "EditorTestSupport.h"

#include "TalvoUIKit/Editors/BitsPerSamplePicker.h"
#include "TalvoUIKit/Editors/CompressionView.h"
#include "TalvoUIKit/Editors/EditorSection.h"
#include "TalvoUIKit/Editors/ImageFormatRestrictionsSection.h"
#include "TalvoUIKit/Editors/IntegralSlider.h"

#include "TalvoKit/Formats/Image/BMPFormat.h"
#include "TalvoKit/Formats/Image/HEICFormat.h"
#include "TalvoKit/Formats/Image/JPEG2000Format.h"
#include "TalvoKit/Formats/Image/JPEGXLFormat.h"
#include "TalvoKit/Formats/Image/PNGFormat.h"
#include "TalvoKit/Formats/Image/TIFFFormat.h"
#include "TalvoKit/Formats/Image/WebPFormat.h"

#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The titles of the advanced section's rows, in order.
QStringList rowTitles(const ImageFormatEditorView& view)
{
    QStringList titles;
    // Only direct children are visited, so a control nested inside a row is not listed a second
    // time. The result follows the order of the child list, which the expected lists rely on.
    for (QWidget* child : view.advancedOptions()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Each kind of row keeps its title elsewhere: a labeled row in its own accessible name, a
        // compression view in that of its slider, a check box in its text. Children of other types
        // are passed over.
        if (auto* row = qobject_cast<LabeledRow*>(child))
            titles.append(row->accessibleName());
        else if (auto* compression = qobject_cast<CompressionView*>(child))
            titles.append(compression->slider()->accessibleName());
        else if (auto* box = qobject_cast<QCheckBox*>(child))
            titles.append(box->text());
    }
    return titles;
}

} // namespace

// Each format's own rows, then its restrictions; formats without settings
// of their own get no editor.
TEST(ImageFormatEditorView, EachFormatsAdvancedOptions)
{
    const struct
    {
        // A pointer to the base class lets one table hold formats of different classes; the table
        // outlives the view made in each round.
        std::shared_ptr<BitmapImageFormat> format;
        QStringList rows;
    } cases[] = {
        {std::make_shared<JPEGFormat>(), {"Compression (%)", "Path Extension"}},
        {std::make_shared<JPEG2000Format>(), {"Compression (%)"}},
        {std::make_shared<HEICFormat>(), {"Bits per Sample", "Compression (%)", "Path Extension"}},
        {std::make_shared<JPEGXLFormat>(), {"Distance", "Effort"}},
        {std::make_shared<PNGFormat>(), {"Interlaced", "Bits per Sample"}},
        {std::make_shared<WebPFormat>(), {"Compression (%)"}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.format->formatIdentifier().toStdString());
        std::unique_ptr<ImageFormatEditorView> view(ImageFormatEditorView::make(*entry.format));
        // make can return null, as the TIFF and BMP checks below show, so the test stops here
        // before using the view.
        ASSERT_TRUE(view);
        EXPECT_EQ(view->advancedOptions()->header()->text(), QStringLiteral("Advanced Options"));
        EXPECT_EQ(rowTitles(*view), entry.rows);
        EXPECT_TRUE(view->restrictions());
    }
    TIFFFormat tiff;
    BMPFormat bmp;
    EXPECT_EQ(ImageFormatEditorView::make(tiff), nullptr);
    EXPECT_EQ(ImageFormatEditorView::make(bmp), nullptr);

    JPEGXLFormat jpegXL;
    std::unique_ptr<ImageFormatEditorView> view(ImageFormatEditorView::make(jpegXL));
    // This search is recursive, unlike the one in rowTitles, so it also finds sliders nested
    // inside rows.
    const QList<IntegralSlider*> sliders = view->advancedOptions()->findChildren<IntegralSlider*>();
    ASSERT_EQ(sliders.size(), 2);
    EXPECT_EQ(sliders.at(0)->range(), (IntegralSlider::Range{0, 150}));
    EXPECT_EQ(sliders.at(1)->range(), (IntegralSlider::Range{1, 9}));
    view->resize(460, view->sizeHint().height());
    HV::Testing::saveScreenshot(view.get(), QStringLiteral("ImageFormatEditorView-JPEGXL"));
}

// "As Source" stores no value, "8 bits" and "16 bits" their numbers; a
// stored size of another value shows no choice.
TEST(ImageFormatEditorView, BitsPerSample)
{
    HEICFormat format;
    std::unique_ptr<ImageFormatEditorView> view(ImageFormatEditorView::make(format));
    view->resize(460, view->sizeHint().height());
    view->show();
    auto* picker = view->findChild<BitsPerSamplePicker*>();
    ASSERT_TRUE(picker);
    QComboBox* box = picker->comboBox();
    EXPECT_EQ(box->currentText(), QStringLiteral("As Source"));
    // As Source stands between the two numbers because it is also the starting state: picked after
    // 16 bits, it has to clear a stored value. The empty optional is spelled out with its type
    // because the braced list needs pairs of one type.
    for (const auto& [text, stored] : {std::pair{"16 bits", std::optional<int>(16)}, std::pair{"As Source", std::optional<int>()},
                                       std::pair{"8 bits", std::optional<int>(8)}}) {
        EditorTesting::pickInPopUp(box, QString::fromLatin1(text));
        EXPECT_EQ(format.bitsPerSample(), stored) << text;
    }
    HV::Testing::saveScreenshot(view.get(), QStringLiteral("ImageFormatEditorView-HEIC"));
    // 12 comes from the format and not from a pick. The picker has no entry for it and drops to
    // -1, and that change of index must not write anything back over the 12.
    format.setBitsPerSample(12);
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_EQ(format.bitsPerSample(), std::optional<int>(12));
}
