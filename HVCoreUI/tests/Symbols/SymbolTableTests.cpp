/*
 * Checks the symbol table from both ends: names written in the library sources must be in it, and
 * each name in it must have a drawing that renders. A scan of the source folders gives a map from
 * symbol name to file, which the first test compares with HV::symbolNames() and
 * HV::isKnownSymbol(). The later tests call HV::symbolImage() and count pixels to judge tint, fill
 * and the placeholder. The scan reads the sources at run time, so TALVO_SOURCE_FOLDER must name a
 * folder that exists where the tests run.
 */
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/tests/LogCapture.h"

#include <QDirIterator>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// The symbol names the sources of every library write in calls of
// symbolImage() and symbolIcon(), with their files.
QMap<QString, QString> symbolNamesInSources()
{
    // Finds only a literal that comes first in the call: symbolIcon(QStringLiteral("trash"))
    // captures trash. A name passed in a variable is not seen. \s also matches line breaks, so a
    // call may wrap before its name.
    static const QRegularExpression call(
        QStringLiteral(R"re(symbol(?:Image|Icon)\(\s*(?:QStringLiteral\(\s*)?u?"([^"]+)")re"));
    QMap<QString, QString> names;
    const QString root = QStringLiteral(TALVO_SOURCE_FOLDER);
    for (const char* library : {"HVCore", "Spawnery", "HVCoreUI", "TalvoKit", "TalvoUIKit", "Talvo_4", "TalvoTools", "Cadmend"}) {
        QDirIterator files(root + QLatin1Char('/') + QString::fromLatin1(library), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            // Tests may use names that are missing on purpose, such as no.such.symbol below, which
            // would fail the comparison.
            if (path.contains(QStringLiteral("/tests/")))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            // A name used in several files keeps the file read last, as insert() replaces the
            // value. The + 1 drops the slash after the root.
            for (const QRegularExpressionMatch& match : call.globalMatch(text))
                names.insert(match.captured(1), path.mid(root.size() + 1));
        }
    }
    return names;
}

} // namespace

TEST(SymbolTable, EveryNameTheSourcesUseIsInTheTable)
{
    // With an empty map the loop over the used names would pass without checking anything, so a
    // few fixed names first prove that the scan found something.
    const QMap<QString, QString> used = symbolNamesInSources();
    // The library's own uses at least (buttons, file icons, status images).
    for (const char* name : {"trash", "doc", "folder", "plus", "checkmark.circle.fill"})
        EXPECT_TRUE(used.contains(QString::fromLatin1(name))) << name;
    for (auto entry = used.constBegin(); entry != used.constEnd(); ++entry) {
        EXPECT_TRUE(HV::symbolNames().contains(entry.key())) << entry.key().toStdString() << " (" << entry.value().toStdString()
                                                             << ") is not in HVCoreUI/Symbols/Symbols.txt";
        EXPECT_TRUE(HV::isKnownSymbol(entry.key())) << entry.key().toStdString();
    }
    // Every name of the table has its drawing in the resources.
    EXPECT_GT(HV::symbolNames().size(), 100);
    for (const QString& name : HV::symbolNames())
        EXPECT_TRUE(HV::isKnownSymbol(name)) << name.toStdString();
    // The set drops duplicates, so the sizes agree only if each name is listed once.
    EXPECT_EQ(QSet<QString>(HV::symbolNames().begin(), HV::symbolNames().end()).size(), HV::symbolNames().size());
}

TEST(SymbolTable, EverySymbolRendersTintedAt16And32Pixels)
{
    const QStringList& names = HV::symbolNames();
    const int columns = 12;
    // Rounds up so that a part-filled last row gets its space: 96 names need 8 rows, 100 names
    // need 9.
    const int rows = int((names.size() + columns - 1) / columns);
    QImage sheet(columns * 48, rows * 48, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    const QColor tint(0, 90, 200);
    for (qsizetype index = 0; index < names.size(); ++index) {
        const QString& name = names.at(index);
        for (const int size : {16, 32}) {
            const QImage image = HV::symbolImage(name, tint, size);
            // Stops the test on a wrong size, because the loops below read pixels up to size in
            // both directions.
            ASSERT_EQ(image.size(), QSize(size, size)) << name.toStdString();
            // Drawn, and only in the tint (its edges less opaque).
            int drawn = 0;
            int offTint = 0;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    if (pixel.alpha() < 128)
                        continue;
                    ++drawn;
                    // rgb() leaves out the alpha, so a half-transparent edge pixel is compared by
                    // its colour alone.
                    if (!HV::Testing::isNear(QColor(pixel.rgb()), tint, 3))
                        ++offTint;
                }
            }
            // The least accepted is more than one row's worth of pixels: over 16 of 256, or over
            // 32 of 1024.
            EXPECT_GT(drawn, size) << name.toStdString() << " draws almost nothing at " << size;
            EXPECT_EQ(offTint, 0) << name.toStdString() << " at " << size;
        }
        // Cells are 48 pixels wide, a 32 pixel symbol with 8 on each side. Index 14 falls in
        // column 2, row 1 and is drawn at (104, 56).
        const int column = int(index % columns);
        const int row = int(index / columns);
        painter.drawImage(QPoint(column * 48 + 8, row * 48 + 8), HV::symbolImage(name, QColor(40, 40, 40), 32));
    }
    // The painter has to let go of the sheet before it is saved.
    painter.end();
    HV::Testing::saveScreenshot(sheet, QStringLiteral("Symbols"));

    // A pixel ratio of 2 draws twice the pixels.
    const QImage sharp = HV::symbolImage(QStringLiteral("trash"), tint, 16, 2.0);
    EXPECT_EQ(sharp.size(), QSize(32, 32));
    // The ratio must also be stored in the image; without it this size would be 32 by 32.
    EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(16, 16));
    // Without a colour, the drawing's own colours.
    EXPECT_FALSE(HV::Testing::isNear(HV::symbolImage(QStringLiteral("trash"), std::nullopt, 32).pixelColor(16, 16), tint, 40));
    // A size of zero gives a null image, not the placeholder.
    EXPECT_TRUE(HV::symbolImage(QStringLiteral("trash"), tint, 0).isNull());
}

TEST(SymbolTable, FilledAndOutlinedVariantsDiffer)
{
    for (const char* name : {"checkmark.circle", "xmark.circle", "play.circle", "captions.bubble", "hand.raised", "folder",
                             "exclamationmark.triangle", "alarm", "apple.terminal"}) {
        const QString outlined = QString::fromLatin1(name);
        const QImage outline = HV::symbolImage(outlined, Qt::black, 32);
        const QImage filled = HV::symbolImage(outlined + QStringLiteral(".fill"), Qt::black, 32);
        // Counts pixels more than half opaque, so the shape is measured and not its colour.
        const auto ink = [](const QImage& image) {
            return HV::Testing::countPixels(image, image.rect(), [](const QColor& pixel) { return pixel.alpha() > 128; });
        };
        // The margin of a tenth keeps small edge differences from passing as a fill: an outline of
        // 200 pixels needs a filled form of more than 220.
        EXPECT_GT(ink(filled), ink(outline) * 1.1) << name;
    }
}

TEST(SymbolTable, AnUnknownNameGivesAPlaceholderAndOneLogLine)
{
    // Has to exist before the first request, whose message it counts.
    LogCapture log;
    const QImage first = HV::symbolImage(QStringLiteral("no.such.symbol"), Qt::black, 32);
    // Asks at another size, so the single log line is shown to be per name and not per size.
    const QImage second = HV::symbolImage(QStringLiteral("no.such.symbol"), Qt::black, 16);
    EXPECT_EQ(log.count(QStringLiteral("Unknown symbol name: no.such.symbol")), 1);
    EXPECT_FALSE(HV::isKnownSymbol(QStringLiteral("no.such.symbol")));
    EXPECT_FALSE(HV::isKnownSymbol(QString()));
    // Visible: the crossed magenta box.
    const int magenta = HV::Testing::countPixels(first, first.rect(), [](const QColor& pixel) {
        return HV::Testing::isNear(pixel, QColor(255, 0, 255), 10);
    });
    EXPECT_GT(magenta, 100);
    EXPECT_EQ(second.size(), QSize(16, 16));
    EXPECT_TRUE(HV::Testing::isNear(first.pixelColor(16, 16), QColor(255, 0, 255), 10)); // the cross
}
