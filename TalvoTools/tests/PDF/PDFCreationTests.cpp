/*
 * Checks the helper's createPDF command from outside: each test lays pictures into a temporary
 * folder, runs the command and looks at the exit code, the printed lines and the finished
 * document. The words have a fixed order: the resolution, a size restriction or "nil", a word for
 * the password, then the pictures and last the destination. Page counts, sizes and encryption are
 * read back through the shared test support and outside programs such as qpdf and pdftoppm, so the
 * result is judged by other readers than the code that wrote it.
 */
#include "TalvoTools/tests/PDF/PDFTestSupport.h"

#include "TalvoKit/Values/Scaling.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace PDFTestSupport;

namespace {

// Puts the command's name before the words and sends input to standard input, which stays empty
// unless a test has a password to hand over. The return value is the printed output alone; the
// exit code reaches a caller only through run, so the tests here pass it and check the code
// themselves.
QString createPDF(const QStringList& words, const QByteArray& input = {}, TalvoTestSupport::RunResult* run = nullptr)
{
    const TalvoTestSupport::RunResult result = runHelperWithInput(QStringList{QStringLiteral("createPDF")} + words, input);
    if (run)
        *run = result;
    return result.standardOutput;
}

} // namespace

TEST(PDFCreationTests, MakesOnePagePerPictureInOrderWithThePicturesPointSizes)
{
    QTemporaryDir folder;
    const QString first = makePNG(folder.filePath(QStringLiteral("first.png")), 300, 200);
    const QString second = makePNG(folder.filePath(QStringLiteral("second.png")), 100, 400);
    // The file's own resolution does not count, the chosen one does.
    const QString third = makePNG(folder.filePath(QStringLiteral("third.png")), 400, 300, 300);
    // A file with a picture's suffix but plain text inside, placed between two good ones, so that
    // skipping it must neither stop the run nor disturb the order of its neighbours.
    const QString broken = writeFile(folder.filePath(QStringLiteral("broken.png")), "no picture");
    const QString destination = folder.filePath(QStringLiteral("out.pdf"));

    TalvoTestSupport::RunResult result;
    // The leading plus of "+144" is accepted as part of a whole number. The empty third word means
    // no password, and the last word is the destination, not a fourth page.
    createPDF({QStringLiteral("+144"), QStringLiteral("nil"), QString(), first, broken, second, third, destination}, {}, &result);
    ASSERT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
    EXPECT_EQ(pageCount(destination), 3);
    // 144 dpi: half as many points as pixels.
    EXPECT_EQ(pageSizes(destination), (QList<QSizeF>{QSizeF(150, 100), QSizeF(50, 200), QSizeF(200, 150)}));

    // The log counts down while the pages themselves keep the order of the words: page 3 is
    // announced before page 2 and page 1. Three pages and no fourth show that the broken picture
    // is not counted either.
    const QStringList lines = result.outputLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("No size restriction")));
    const qsizetype three = lines.indexOf(QStringLiteral("Adding page 3"));
    const qsizetype two = lines.indexOf(QStringLiteral("Adding page 2"));
    const qsizetype one = lines.indexOf(QStringLiteral("Adding page 1"));
    // A missing line has the index -1. Asking for three >= 0 and then for rising positions covers
    // the other two as well, as they must lie above a position that exists.
    EXPECT_TRUE(three >= 0 && three < two && two < one) << result.standardOutput.toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("Adding page 4")));
    // The unreadable picture is named once and left out.
    EXPECT_EQ(result.standardOutput.count(QUrl::fromLocalFile(broken).toString() + QStringLiteral(":")), 1);
    EXPECT_TRUE(lines.contains(QStringLiteral("Saving PDF with options: []")));
    EXPECT_EQ(lines.last(), QStringLiteral("Progress: 0%"));
    // Without a password the document is not encrypted.
    int status = 0;
    // With --requires-password qpdf answers through its exit status: 2 says the file is not
    // encrypted, 0 that a password is needed. The status starts at 0 here, so the expected 2
    // cannot be a leftover of the starting value.
    programOutput(QStringLiteral("qpdf"), {QStringLiteral("--requires-password"), destination}, &status);
    EXPECT_EQ(status, 2);
}

// A scan of several pages in one TIFF gives every page, in order, between
// the pages of the pictures around it.
TEST(PDFCreationTests, EveryPageOfAMultiPageTIFFBecomesAPage)
{
    QTemporaryDir folder;
    QStringList strip;
    // The order of the colours is the order of the TIFF's pages, and the check at the end relies
    // on it: page 2 of the PDF must show the first colour.
    const QList<QColor> colors{Qt::red, Qt::green, Qt::blue};
    for (qsizetype index = 0; index < colors.size(); ++index)
        strip << makePNG(folder.filePath(QStringLiteral("page%1.png").arg(index)), 160, 120, 72, colors.at(index));
    const QString joined = folder.filePath(QStringLiteral("joined.v"));
    const QString scan = folder.filePath(QStringLiteral("scan.tif"));
    // One picture across puts the three of 160 × 120 below each other, giving a column of 160 ×
    // 360. The file names travel as one word parted by spaces, so this needs a folder path without
    // spaces.
    ASSERT_EQ(TalvoTestSupport::runProgram(QStringLiteral("vips"), {QStringLiteral("arrayjoin"), strip.join(u' '), joined,
                                                                    QStringLiteral("--across"), QStringLiteral("1")})
                  .exitCode,
              0);
    // Saving the column with a page height of 120 cuts it into 360 / 120 = 3 pages. Both vips runs
    // are asserted, because without the scan the checks below would say nothing about createPDF.
    ASSERT_EQ(TalvoTestSupport::runProgram(QStringLiteral("vips"), {QStringLiteral("tiffsave"), joined, scan,
                                                                    QStringLiteral("--page-height"), QStringLiteral("120")})
                  .exitCode,
              0);
    const QString cover = makePNG(folder.filePath(QStringLiteral("cover.png")), 100, 50);
    const QString destination = folder.filePath(QStringLiteral("out.pdf"));
    TalvoTestSupport::RunResult result;
    // At 72 dpi a pixel is a point, so the expected page sizes are the pixel sizes: the cover's
    // 100 × 50 first, then the three of the scan.
    createPDF({QStringLiteral("72"), QStringLiteral("nil"), QString(), cover, scan, destination}, {}, &result);
    ASSERT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
    EXPECT_EQ(pageSizes(destination),
              (QList<QSizeF>{QSizeF(100, 50), QSizeF(160, 120), QSizeF(160, 120), QSizeF(160, 120)}));
    // The scan's pages in their order: the middle of each page's colour.
    for (int page = 2; page <= 4; ++page) {
        const QString stem = folder.filePath(QStringLiteral("render%1").arg(page));
        // With -f and -l set to the same number just one page is rendered, and -singlefile keeps
        // the page number out of the name, so the picture lies exactly at the stem plus ".png".
        TalvoTestSupport::runProgram(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QString::number(page),
                                                                  QStringLiteral("-l"), QString::number(page),
                                                                  QStringLiteral("-singlefile"), QStringLiteral("-png"),
                                                                  destination, stem});
        const QImage rendered(stem + QStringLiteral(".png"));
        ASSERT_FALSE(rendered.isNull()) << page;
        const QColor middle = rendered.pixelColor(rendered.width() / 2, rendered.height() / 2);
        // Page 1 is the cover, so the scan's colours start at page 2: page 2 takes index 0 and
        // page 4 takes index 2.
        const QColor wanted = colors.at(page - 2);
        // The differences of the three channels are summed and may reach 59, which leaves room for
        // small shifts from coding and rendering. Two pages swapped would still be caught: pure
        // red against pure green is 255 + 255 = 510.
        EXPECT_LT(std::abs(middle.red() - wanted.red()) + std::abs(middle.green() - wanted.green())
                      + std::abs(middle.blue() - wanted.blue()),
                  60)
            << page << " " << middle.name().toStdString();
    }
}

TEST(PDFCreationTests, SizeRestrictionsGiveThePageSizes)
{
    QTemporaryDir folder;
    const QString wide = makePNG(folder.filePath(QStringLiteral("wide.png")), 1001, 500);
    const QString small = makePNG(folder.filePath(QStringLiteral("small.png")), 400, 300);
    const QString large = makePNG(folder.filePath(QStringLiteral("large.png")), 1600, 900);
    const QString square = makePNG(folder.filePath(QStringLiteral("square.png")), 500, 500);
    // Each case gives a restriction, its pictures, the page sizes they must lead to and the line
    // the helper prints for it. All run at 72 dpi, so the sizes in points can be read as pixels.
    // Half of 1001 is 500.5 and the page is expected at 500, not 501. Scaling down to 800 × 600
    // leaves 400 × 300 alone and halves 1600 × 900 to 800 × 450. With the letter box the square
    // could fill only 600 × 600, yet the page takes the whole 800 × 600.
    const struct {
        Scaling scaling;
        QStringList pictures;
        QList<QSizeF> pages;
        QString line;
    } cases[] = {
        {Scaling::percentual(50), {wide}, {QSizeF(500, 250)}, QStringLiteral("Size restriction - percentual(50)")},
        {Scaling::resolution(ResolutionScaling(800, 600, ResolutionScaling::ScaleOptions::scaleDownToFit)),
         {small, large},
         {QSizeF(400, 300), QSizeF(800, 450)},
         QStringLiteral("Size restriction - resolution(800×600, scaleDownToFit)")},
        {Scaling::resolution(ResolutionScaling(800, 600, ResolutionScaling::ScaleOptions::fixedWithLetterBox)),
         {square},
         {QSizeF(800, 600)},
         QStringLiteral("Size restriction - resolution(800×600, fixedWithLetterBox)")},
    };
    for (const auto& entry : cases) {
        // The cases share one destination, so from the second on createPDF has to replace a
        // document that already exists; old pages left in place would give the wrong sizes.
        const QString destination = folder.filePath(QStringLiteral("restricted.pdf"));
        TalvoTestSupport::RunResult result;
        // The restriction goes in as its JSON payload, in the place where the other tests write
        // "nil".
        createPDF(QStringList{QStringLiteral("72"), entry.scaling.jsonPayload(), QString()} + entry.pictures
                      + QStringList{destination},
                  {}, &result);
        EXPECT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
        EXPECT_EQ(pageSizes(destination), entry.pages) << entry.line.toStdString();
        EXPECT_TRUE(result.outputLines().contains(entry.line)) << result.standardOutput.toStdString();
    }
}

// The page size is the picture's pixels at the chosen resolution, whatever
// resolution the picture's file stores.
TEST(PDFCreationTests, ThePagesFollowTheChosenDPI)
{
    QTemporaryDir folder;
    // The expected page is pixels × 72 / dpi: 1200 × 400 at 300 dpi gives 288 × 96 points. The two
    // cases at 144 dpi differ in the stored resolution alone and must give the same page.
    const struct
    {
        const char* dpi;
        double storedDPI;
        QSizeF page;
    } cases[] = {
        {"72", 72, {1200, 400}},
        {"144", 72, {600, 200}},
        {"144", 300, {600, 200}},
        {"300", 72, {288, 96}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(std::string(entry.dpi) + " over " + std::to_string(entry.storedDPI));
        // Every round writes wide.png anew with its own stored resolution. The file of the last
        // round stays behind and serves the refused run after the loop.
        const QString picture = makePNG(folder.filePath(QStringLiteral("wide.png")), 1200, 400, entry.storedDPI);
        const QString destination = folder.filePath(QStringLiteral("wide.pdf"));
        TalvoTestSupport::RunResult result;
        createPDF({QLatin1String(entry.dpi), QStringLiteral("nil"), QString(), picture, destination}, {}, &result);
        ASSERT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
        EXPECT_EQ(pageSizes(destination), QList<QSizeF>{entry.page});
    }
    // A resolution below one dot per inch gives no page size at all.
    TalvoTestSupport::RunResult refused;
    const QString picture = folder.filePath(QStringLiteral("wide.png"));
    // The picture is good and the folder exists, so the refusal can only come from the "0". It
    // must end as an invalid argument before a destination file appears.
    createPDF({QStringLiteral("0"), QStringLiteral("nil"), QString(), picture, folder.filePath(QStringLiteral("no.pdf"))},
              {}, &refused);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.standardOutput.contains(QStringLiteral("Failed to run createPDF: invalidArguments([\"0\"")))
        << refused.standardOutput.toStdString();
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("no.pdf"))));
}

TEST(PDFCreationTests, APasswordFromStandardInputIsNeededToOpenTheDocument)
{
    QTemporaryDir folder;
    const QString picture = makePNG(folder.filePath(QStringLiteral("picture.png")), 200, 100);
    const QString destination = folder.filePath(QStringLiteral("protected.pdf"));
    // The ä takes two bytes in UTF-8 and the space stands inside the password, so reading it in
    // another encoding or cutting it at the blank would leave a document that does not open below.
    const QString password = QStringLiteral("Pässwort 42");

    TalvoTestSupport::RunResult result;
    // The "-" asks for the password on standard input, which keeps the password itself out of the
    // words.
    createPDF({QStringLiteral("72"), QStringLiteral("nil"), QStringLiteral("-"), picture, destination},
              (password + QLatin1Char('\n')).toUtf8(), &result);
    ASSERT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
    EXPECT_FALSE(result.standardOutput.contains(password));
    EXPECT_FALSE(result.standardError.contains(password));
    EXPECT_TRUE(result.outputLines().contains(QStringLiteral("Saving PDF with options: [userPassword, ownerPassword]")));
    // Even the "-" is printed as "***": the place of the password is masked in the list of words,
    // whatever stands there.
    EXPECT_TRUE(result.standardOutput.contains(QStringLiteral("[\"72\", \"nil\", \"***\", ")));

    // Starts at -1 because 0 is the answer hoped for here; a starting value of 0 would look like
    // success already.
    int status = -1;
    programOutput(QStringLiteral("qpdf"), {QStringLiteral("--requires-password"), destination}, &status);
    EXPECT_EQ(status, 0); // opens only with a password
    // Without the password the support functions report a document they cannot open as -1 pages
    // and an empty list of sizes.
    EXPECT_EQ(pageCount(destination), -1);
    EXPECT_TRUE(pageSizes(destination).isEmpty());
    // The password opens it (the one final line break was not part of
    // it), as the user's and the owner's.
    EXPECT_EQ(pageCount(destination, password), 1);
    EXPECT_EQ(pageSizes(destination, password), QList<QSizeF>{QSizeF(200, 100)});
    // qpdf names the role of the password it was given. Both lines must appear, since the one
    // password is set for the user and for the owner.
    const QString encryption = programOutput(
        QStringLiteral("qpdf"), {QStringLiteral("--password=") + password, QStringLiteral("--show-encryption"), destination});
    EXPECT_TRUE(encryption.contains(QStringLiteral("Supplied password is user password"))) << encryption.toStdString();
    EXPECT_TRUE(encryption.contains(QStringLiteral("Supplied password is owner password"))) << encryption.toStdString();
    // The counter-check: one more letter must fail, or the successful opening above would prove
    // nothing about the password.
    EXPECT_EQ(pageCount(destination, password + QStringLiteral("x")), -1);
}

TEST(PDFCreationTests, BadWordsAndUnusablePicturesFailWithoutWritingAndWithoutThePassword)
{
    QTemporaryDir folder;
    const QString picture = makePNG(folder.filePath(QStringLiteral("picture.png")), 20, 10);
    const QString text = writeFile(folder.filePath(QStringLiteral("text.png")), "not a picture");
    const QString existing = writeFile(folder.filePath(QStringLiteral("existing.pdf")), "keep me");
    const QString missingFolder = folder.filePath(QStringLiteral("missing/out.pdf"));
    // The cases follow the order in which the command gives up. A resolution that is no plain
    // whole number ("7.2", or "72 " with its blank) fails first; with two good words the
    // restriction is already reported before the missing rest is noticed; with three the run gets
    // as far as the pictures and finds none. In the lists of refused words the third one is
    // dropped, be it "-" or a password.
    const struct {
        QStringList words;
        QStringList lines; // the last lines, in order
    } cases[] = {
        {{QStringLiteral("7.2"), QStringLiteral("nil"), QStringLiteral("-"), picture, existing},
         {QStringLiteral("Failed to run createPDF: invalidArguments([\"7.2\", \"nil\", \"") + picture + QStringLiteral("\", \"")
          + existing + QStringLiteral("\"])")}},
        {{QStringLiteral("72 "), QStringLiteral("nil")}, {QStringLiteral("Failed to run createPDF: invalidArguments([\"72 \", \"nil\"])")}},
        {{QStringLiteral("72"), QStringLiteral("nil")},
         {QStringLiteral("No size restriction"), QStringLiteral("Failed to run createPDF: invalidArguments([\"72\", \"nil\"])")}},
        // A password as a word is refused and left out of the list.
        {{QStringLiteral("72"), QStringLiteral("nil"), QStringLiteral("hunter2"), picture, existing},
         {QStringLiteral("Failed to run createPDF: invalidArguments([\"72\", \"nil\", \"") + picture + QStringLiteral("\", \"")
          + existing + QStringLiteral("\"])")}},
        {{QStringLiteral("72"), QStringLiteral("nil"), QStringLiteral("-")},
         {QStringLiteral("CE: None of the pictures could be read."), QStringLiteral("Failed to run createPDF: outputError")}},
        {{QStringLiteral("72"), QStringLiteral("nil"), QString(), text, existing},
         {QStringLiteral("CE: None of the pictures could be read."), QStringLiteral("Failed to run createPDF: outputError")}},
        {{QStringLiteral("72"), QStringLiteral("nil"), QString(), picture, missingFolder},
         {QStringLiteral("Could not save PDF."),
          QStringLiteral("CE: The PDF document “out.pdf” couldn’t be written: the destination folder no longer exists."),
          QStringLiteral("Failed to run createPDF: outputError")}},
    };
    for (const auto& entry : cases) {
        TalvoTestSupport::RunResult result;
        // The password waits on standard input in every case, also where no "-" asks for it, so
        // the check that it is not printed covers both ways it can come in.
        createPDF(entry.words, "hunter2\n", &result);
        EXPECT_EQ(result.exitCode, 1);
        const QStringList lines = result.outputLines();
        // Only the tail of the output is compared, as many lines as the case lists, so lines
        // printed earlier do not matter but the order and the end do.
        EXPECT_EQ(lines.mid(lines.size() - entry.lines.size()), entry.lines) << result.standardOutput.toStdString();
        EXPECT_FALSE(result.standardOutput.contains(QStringLiteral("hunter2")));
        // The same file is the destination of several cases and is compared after each one: a
        // failed run must leave an earlier document byte for byte as it was.
        EXPECT_EQ(readFile(existing), QByteArray("keep me"));
        EXPECT_FALSE(QFile::exists(missingFolder));
    }
    // Nothing but the kept file is left in the folder.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}
