/*
 * Checks the icon lookups for files, types and items on disk, and then the library's standard
 * images, by rendering them and looking at the pixels. The file lookups use paths in a temporary
 * folder where no file is ever created, so iconForFile has to decide by the name alone, while
 * iconOfItem needs an item that exists. The second test paints the standard images side by side on
 * one sheet and counts the pixels near each tint.
 */
#include "HVCoreUI/Images/FileIcons.h"

#include "HVCoreUI/Images/StandardImages.h"
#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QMimeDatabase>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QImage imageOf(const QIcon& icon, int size = 32)
{
    return icon.pixmap(size, size).toImage();
}

bool sameDrawing(const QIcon& first, const QIcon& second)
{
    // QIcon has no equality operator, so both icons are rendered at 32 × 32 and QImage compares
    // size and pixels.
    return imageOf(first) == imageOf(second);
}

} // namespace

TEST(FileIcons, TypeIconsWithTheLibrarysSymbolsWhereThereIsNone)
{
    QTemporaryDir folder;
    const QIcon doc = HV::symbolIcon(QStringLiteral("doc"));
    // A known type: the theme's icon of it, not the fallback.
    const QIcon movie = HV::Icons::iconForFile(QUrl::fromLocalFile(folder.filePath(QStringLiteral("clip.mp4"))));
    // Two null icons would render to equal null images, so this has to hold for the comparisons
    // below to mean anything.
    EXPECT_FALSE(movie.isNull());
    EXPECT_FALSE(sameDrawing(movie, doc));
    EXPECT_TRUE(sameDrawing(movie, HV::Icons::iconForType(QMimeDatabase().mimeTypeForName(QStringLiteral("video/mp4")))));
    // A folder without an extension: the folder symbol.
    EXPECT_TRUE(sameDrawing(HV::Icons::iconForFile(QUrl::fromLocalFile(folder.path())), HV::symbolIcon(QStringLiteral("folder"))));
    // Nothing known: the "doc" symbol.
    EXPECT_TRUE(sameDrawing(HV::Icons::iconForFile(QUrl::fromLocalFile(folder.filePath(QStringLiteral("notes.zzqq")))), doc));
    EXPECT_TRUE(sameDrawing(HV::Icons::iconForType(QMimeType()), doc));

    // Unlike iconForFile, which falls back to a symbol, iconOfItem gives nothing for a missing
    // file or a URL that is not local.
    EXPECT_FALSE(HV::Icons::iconOfItem(QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing.txt")))));
    EXPECT_FALSE(HV::Icons::iconOfItem(QUrl(QStringLiteral("https://example.com/a.txt"))));
    EXPECT_TRUE(HV::Icons::iconOfItem(QUrl::fromLocalFile(folder.path())));
}

TEST(FileIcons, StandardImagesShowInTheirColours)
{
    // Six cells of 40 pixels, each with a 32-pixel icon inside a 4-pixel margin: icon 2 covers x
    // 84 to 115.
    QImage sheet(6 * 40, 40, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    const QIcon icons[] = {HV::StandardImages::greenCheck(), HV::StandardImages::redCross(),
                           HV::StandardImages::redExclamation(), HV::StandardImages::yellowWarning(),
                           HV::StandardImages::advancedSettings(), HV::StandardImages::generalSettings()};
    for (int index = 0; index < 6; ++index)
        icons[index].paint(&painter, QRect(index * 40 + 4, 4, 32, 32));
    painter.end();
    HV::Testing::saveScreenshot(sheet, QStringLiteral("StandardImages"));
    // These follow the order of the first four icons, so red stands twice, for the cross and the
    // exclamation mark. The two settings icons have no tint to compare and are checked for ink at
    // x 160 and 200.
    const QColor colours[] = {HV::StandardImages::green(), HV::StandardImages::red(), HV::StandardImages::red(),
                              HV::StandardImages::yellow()};
    for (int index = 0; index < 4; ++index) {
        const int tinted = HV::Testing::countPixels(sheet, QRect(index * 40, 0, 40, 40),
                                                    [&](const QColor& pixel) { return HV::Testing::isNear(pixel, colours[index], 4); });
        EXPECT_GT(tinted, 300) << index;
    }
    EXPECT_TRUE(HV::Testing::hasInk(sheet, QRect(160, 0, 40, 40)));
    EXPECT_TRUE(HV::Testing::hasInk(sheet, QRect(200, 0, 40, 40)));

    QImage picture(32, 32, QImage::Format_ARGB32_Premultiplied);
    // This blue has a lightness of (200 + 40) / 2 = 120, so bare picture cannot count among the
    // pixels above 200 that show the disc.
    picture.fill(QColor(40, 120, 200));
    // Fixed colours keep the badge independent of the desktop's theme.
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    const QImage badged = HV::StandardImages::badgedWithPlus(picture, palette);
    HV::Testing::saveScreenshot(badged, QStringLiteral("BadgedWithPlus"));
    EXPECT_EQ(badged.size(), picture.size());
    EXPECT_TRUE(HV::Testing::isNear(badged.pixelColor(4, 4), QColor(40, 120, 200)));
    // The badge: a white disc with a dark plus, in the bottom right 8 × 8.
    EXPECT_GT(HV::Testing::countPixels(badged, QRect(24, 24, 8, 8), [](const QColor& pixel) { return pixel.lightness() > 200; }), 4);
    EXPECT_GT(HV::Testing::countPixels(badged, QRect(24, 24, 8, 8), [](const QColor& pixel) { return pixel.lightness() < 160; }), 2);
}
