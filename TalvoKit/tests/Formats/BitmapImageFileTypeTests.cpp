/*
 * Checks, row by row, that raw values 0 to 9 convert to the expected image type and back, and that
 * two capability queries answer as tabled for that type. The numbers just outside both ends must
 * convert to nothing.
 */
#include "TalvoKit/Formats/Image/BitmapImageFileType.h"

#include <gtest/gtest.h>

TEST(BitmapImageFileType, RawValuesAndWriterProperties)
{
    using T = BitmapImageFileType;
    const struct
    {
        // Written out by hand rather than derived from the enum, so that renumbering a type fails
        // here.
        int raw;
        T type;
        bool cocoaFileFormat;
        bool sizeByCompression;
    } table[] = {
        {0, T::avif, false, false},   {1, T::bmp, true, false}, {2, T::gif, true, false},
        {3, T::heic, false, true},    {4, T::jpeg, true, true}, {5, T::jpeg2000, true, true},
        {6, T::jpegXL, false, false}, {7, T::png, true, false}, {8, T::tiff, true, false},
        {9, T::webP, false, false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(KitEnums::fromRawValue<T>(row.raw), row.type);
        EXPECT_EQ(KitEnums::rawValue(row.type), row.raw);
        EXPECT_EQ(supportsCocoaFileFormat(row.type), row.cocoaFileFormat);
        EXPECT_EQ(supportsFileSizeRestrictionByCompression(row.type), row.sizeByCompression);
    }
    EXPECT_FALSE(KitEnums::fromRawValue<T>(10).has_value());
    EXPECT_FALSE(KitEnums::fromRawValue<T>(-1).has_value());
}
