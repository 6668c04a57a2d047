/*
 * Checks how image formats pass between their settings, the saved dictionary and the properties
 * they give out. Loading starts from defaults rather than from the object's present state, and it
 * accepts older entries that a later save replaces with newer ones.
 */
#include "TalvoKit/Formats/Image/HEICFormat.h"
#include "TalvoKit/Formats/Image/JPEG2000Format.h"
#include "TalvoKit/Formats/Image/JPEGXLFormat.h"
#include "TalvoKit/Formats/Image/PNGFormat.h"
#include "TalvoKit/Formats/Image/TIFFFormat.h"

#include <gtest/gtest.h>

TEST(BitmapImageFormat, heicKeepsItsCompressionAndExtensionAndReadsTheOlderForm)
{
    HEICFormat format;
    format.setCompression(60);
    format.setPathExtensionOption(HEICFormat::PathExtension::heic);
    HEICFormat restored;
    restored.load(format.dictionaryRepresentation());
    EXPECT_EQ(restored.compression(), 60);
    EXPECT_EQ(restored.pathExtension(), QStringLiteral("heic"));

    HEICFormat older;
    // The key is read by the type of its value: text names the path extension and leaves the
    // compression at 90, a number is the compression itself.
    older.load({{QStringLiteral("ZQHEICCompression"), QStringLiteral("heic")}});
    EXPECT_EQ(older.compression(), 90);
    EXPECT_EQ(older.pathExtensionOption(), HEICFormat::PathExtension::heic);
    // Loading into the same object shows that nothing carries over: the extension heic from the
    // load before goes back to heif.
    older.load({{QStringLiteral("ZQHEICCompression"), 60}});
    EXPECT_EQ(older.compression(), 60);
    EXPECT_EQ(older.pathExtensionOption(), HEICFormat::PathExtension::heif);
    EXPECT_EQ(older.additionalProperties()->value(QStringLiteral("NSImageCompressionFactor")).toDouble(), 0.6);
}

TEST(BitmapImageFormat, loadingResetsAndPrefersTheOlderPercentage)
{
    JPEG2000Format format;
    format.setFileSizeRestriction(500);
    format.setPathExtensionOption(JPEGFormat::PathExtension::jpeg);
    EXPECT_EQ(format.pathExtension(), QStringLiteral("jp2"));
    // Percentage and 10 × 10 size compete, and the percentage wins. The unknown extension text
    // gives jpg, not the jpeg set before, and the absent size limit clears the 500.
    format.load({{QStringLiteral("ZQPercentageScale"), 50},
                 {QStringLiteral("ZQCustomSizeRestriction"), QVariantMap{{QStringLiteral("ZQWidth"), 10}, {QStringLiteral("ZQHeight"), 10}}},
                 {QStringLiteral("ZQJPEGPathExtension"), QStringLiteral("jfif")}});
    EXPECT_EQ(format.scaling(), Scaling::percentual(50));
    EXPECT_EQ(format.fileSizeRestriction(), std::nullopt);
    EXPECT_EQ(format.pathExtensionOption(), JPEGFormat::PathExtension::jpg);
    const PersistedDictionary written = format.dictionaryRepresentation();
    // The percentage moves into the custom size map on saving, so its own key must not reappear.
    EXPECT_FALSE(written.contains(QStringLiteral("ZQPercentageScale")));
    EXPECT_EQ(written.value(QStringLiteral("ZQCustomSizeRestriction")).toMap(),
              (QVariantMap{{QStringLiteral("ZQPercentage"), 50}}));
    EXPECT_TRUE(written.contains(QStringLiteral("ZQJPEGCompression")));

    JPEGXLFormat jxl;
    // Distance counts tenths: 15 is given out as the text 1.5, and the default keeps its decimal
    // as 1.0.
    jxl.setDistance(15);
    jxl.setEffort(9);
    EXPECT_EQ(jxl.additionalPayloadEntries(),
              (QVariantMap{{QStringLiteral("JXLDistance"), QStringLiteral("1.5")}, {QStringLiteral("JXLEffort"), QStringLiteral("9")}}));
    EXPECT_EQ(JPEGXLFormat().additionalPayloadEntries().value(QStringLiteral("JXLDistance")), QStringLiteral("1.0"));
    EXPECT_EQ(PNGFormat().additionalProperties(), (QVariantMap{{QStringLiteral("NSImageInterlaced"), false}}));
    EXPECT_EQ(TIFFFormat().additionalProperties(), std::nullopt);
    EXPECT_EQ(TIFFFormat().pathExtension(), QStringLiteral("tif"));
}
