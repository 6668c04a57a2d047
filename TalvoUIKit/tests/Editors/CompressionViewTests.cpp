/*
 * Checks the compression slider and the adapter, FormatWithCompression, that connects it to
 * several image formats. Two editors on one JPEG format show the round trip: a drag writes to the
 * format, and its change moves the other editor. The second test uses the adapter without a view
 * and goes on using it after its format is destroyed.
 */
#include "TalvoUIKit/Editors/CompressionView.h"

#include "EditorTestSupport.h"

#include "TalvoUIKit/Editors/ContinuousSlider.h"
#include "TalvoUIKit/Editors/IntegralSlider.h"
#include "TalvoUIKit/Editors/NumberField.h"

#include "TalvoKit/Formats/Image/HEICFormat.h"
#include "TalvoKit/Formats/Image/JPEGFormat.h"
#include "TalvoKit/Formats/Image/WebPFormat.h"

#include "HVCoreUI/tests/support/Screenshots.h"

#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// "Compression (%)" over 0 to 100 writes the format's compression at once,
// and a second editor of the same format follows it.
TEST(CompressionView, WritesTheFormatsCompressionAtOnce)
{
    JPEGFormat format;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new CompressionView(FormatWithCompression(format));
    auto* second = new CompressionView(FormatWithCompression(format));
    layout->addWidget(first);
    layout->addWidget(second);
    window.resize(440, window.sizeHint().height());
    window.show();
    EXPECT_EQ(first->slider()->accessibleName(), QStringLiteral("Compression (%)"));
    EXPECT_EQ(first->slider()->range(), (IntegralSlider::Range{0, 100}));
    EXPECT_EQ(first->slider()->field()->text(), QStringLiteral("95"));

    // Created after the setup, the spy counts only signals from the drag onwards.
    QSignalSpy changed(&format, &Format::changed);
    // The drag ends between two whole numbers: 60.5 is stored as 60, and both editors agree on
    // that.
    EditorTesting::drag(first->slider()->slider(), 95, 60.5);
    EXPECT_EQ(format.compression(), 60);
    EXPECT_EQ(second->slider()->field()->text(), QStringLiteral("60"));
    EXPECT_EQ(second->slider()->slider()->value(), 60);
    // One drag may announce several steps, so only a lower limit is checked.
    EXPECT_GE(changed.count(), 1);
    HV::Testing::saveScreenshot(&window, QStringLiteral("CompressionView"));

    // Written on the format, 0 and 100 have to put the handle exactly at the ends of its track.
    for (const int end : {0, 100}) {
        format.setCompression(end);
        EXPECT_EQ(first->slider()->slider()->value(), end == 0 ? first->slider()->slider()->minimum()
                                                               : first->slider()->slider()->maximum());
    }
}

// HEIC and WebP take part the same way; the adapter holds its format weakly.
TEST(CompressionView, AdaptsEveryFormatWithACompression)
{
    HEICFormat heic;
    // Held by pointer so that it can be destroyed while its adapter lives on.
    auto webP = std::make_unique<WebPFormat>();
    FormatWithCompression heicCompression(heic);
    FormatWithCompression webPCompression(*webP);
    heicCompression.setCompression(42);
    // The binding is a second way to write, next to the setter used for HEIC.
    webPCompression.compressionBinding().set(17);
    EXPECT_EQ(heic.compression(), 42);
    EXPECT_EQ(webP->compression(), 17);
    EXPECT_EQ(webPCompression.format(), webP.get());
    webP.reset();
    EXPECT_EQ(webPCompression.format(), nullptr);
    EXPECT_EQ(webPCompression.compression(), 0);
    // No check follows: with the format gone, the call only has to return without touching it.
    webPCompression.setCompression(5);
}
