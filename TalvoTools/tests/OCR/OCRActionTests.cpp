/*
 * Checks text recognition from the helper's command line down to the functions that map languages
 * and lay out the text. Pictures with known words are drawn by ffmpeg, passed to the imageOCR
 * action, and the text file it writes is compared byte for byte. The arguments are the languages,
 * then one or more pictures, then the destination. The failure tests look at the exit code, the
 * log and what is left at the destination. Two tests call OCRAction directly and need no picture.
 */
#include "TalvoTools/OCR/OCRAction.h"
#include "TalvoTools/tests/HelperTestSupport.h"

#include "TalvoKit/Values/RecognitionLanguage.h"

#include "HVCore/tests/ScopedFileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A white picture with the text in black DejaVu Sans; blank without text.
QString makeTextPicture(const QString& path, const QString& text)
{
    // The text is put into the drawtext filter unescaped, so it must not hold characters that
    // ffmpeg's filter syntax uses, such as a colon, a comma or a quote. The callers pass capitals,
    // digits and spaces. Without text no filter is given and the plain white picture is written.
    QStringList filters;
    if (!text.isEmpty())
        filters << QStringLiteral("-vf")
                << QStringLiteral("drawtext=fontfile=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf:text=%1:"
                                  "fontsize=64:fontcolor=black:x=40:y=50")
                       .arg(text);
    TalvoTestSupport::runFFmpeg(QStringList{QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                            QStringLiteral("-i"), QStringLiteral("color=white:s=900x180")}
                                + filters + QStringList{QStringLiteral("-frames:v"), QStringLiteral("1"), path});
    return path;
}

// Gives an empty array for a file that cannot be opened as well as for an empty one. The
// comparisons expect some text, so a missing file fails them.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TalvoTestSupport::RunResult imageOCR(const QStringList& words)
{
    return runHelper(QStringList{QStringLiteral("imageOCR")} + words);
}

} // namespace

TEST(OCRActionTests, WritesTheLinesOfEachPictureWithOneEmptyLineBetween)
{
    QTemporaryDir folder;
    const QString hello = makeTextPicture(folder.filePath(QStringLiteral("hello.png")), QStringLiteral("HELLO WORLD 42"));
    const QString blank = makeTextPicture(folder.filePath(QStringLiteral("blank.png")), QString());
    const QString destination = folder.filePath(QStringLiteral("text.txt"));

    // One picture gives its line followed by a single break, with no empty line at the end.
    const TalvoTestSupport::RunResult one = imageOCR({QStringLiteral("en-US"), hello, destination});
    ASSERT_EQ(one.exitCode, 0) << one.standardOutput.toStdString();
    EXPECT_EQ(contents(destination), QByteArray("HELLO WORLD 42\n"));

    // A blank picture contributes nothing, a repeated one its text again.
    const TalvoTestSupport::RunResult two = imageOCR({QStringLiteral("-"), blank, hello, blank, hello, destination});
    ASSERT_EQ(two.exitCode, 0) << two.standardOutput.toStdString();
    EXPECT_EQ(contents(destination), QByteArray("HELLO WORLD 42\n\nHELLO WORLD 42\n"));
    EXPECT_TRUE(two.outputLines().contains(QStringLiteral("No text recognized at ") + QUrl::fromLocalFile(blank).toString()));
}

TEST(OCRActionTests, FailuresLeaveTheDestinationAsItWas)
{
    QTemporaryDir folder;
    const QString hello = makeTextPicture(folder.filePath(QStringLiteral("hello.png")), QStringLiteral("HELLO"));
    const QString blank = makeTextPicture(folder.filePath(QStringLiteral("blank.png")), QString());
    const QString notPicture = folder.filePath(QStringLiteral("note.png"));
    {
        QFile file(notPicture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no picture");
    }
    // Holds known bytes before each run, so any write to it, even one that only empties the file,
    // shows in the comparison.
    const QString destination = folder.filePath(QStringLiteral("existing.txt"));
    {
        QFile file(destination);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    // Each case must fail with exit code 1. Only the end of the log is compared, as the helper may
    // print other lines before it.
    const struct {
        QStringList words;
        QStringList lines; // the last lines
    } cases[] = {
        {{QStringLiteral("-"), blank, destination},
         {QStringLiteral("CE: No text detected."), QStringLiteral("Failed to run imageOCR: noText")}},
        {{QStringLiteral("en-US,xx-XX"), hello, destination},
         {QStringLiteral("Failed to run imageOCR: unavailableLanguage(\"xx-XX\")")}},
        // No blank is trimmed from a language.
        {{QStringLiteral("en-US, de-DE"), hello, destination},
         {QStringLiteral("Failed to run imageOCR: unavailableLanguage(\" de-DE\")")}},
        // A failure on the first picture stops the run.
        {{QStringLiteral("-"), notPicture, hello, destination},
         {QStringLiteral("Failed to run imageOCR: unreadablePicture(") + QUrl::fromLocalFile(notPicture).toString()
          + QLatin1Char(')')}},
        {{QStringLiteral("-"), destination}, {QStringLiteral("Failed to run imageOCR: invalidArguments")}},
    };
    for (const auto& entry : cases) {
        const TalvoTestSupport::RunResult result = imageOCR(entry.words);
        EXPECT_EQ(result.exitCode, 1);
        const QStringList lines = result.outputLines();
        // Takes as many lines from the end as the case lists: two for the blank picture, one for
        // the rest.
        EXPECT_EQ(lines.mid(lines.size() - entry.lines.size()), entry.lines) << result.standardOutput.toStdString();
        EXPECT_EQ(contents(destination), QByteArray("keep me"));
    }
}

// Text the volume refuses to take whole (here a size limit; a full disk the
// same way) is said with its cause in words, and leaves no partial file.
TEST(OCRActionTests, AWriteTheVolumeRefusesIsSaidWithItsCause)
{
    QTemporaryDir folder;
    const QString hello = makeTextPicture(folder.filePath(QStringLiteral("hello.png")), QStringLiteral("HELLO WORLD 42"));
    const QString destination = folder.filePath(QStringLiteral("text.txt"));
    // Declared outside the block, so that the result outlives the limit.
    TalvoTestSupport::RunResult result;
    {
        // The recognized text with its break is 15 bytes, more than the 8 allowed. The picture is
        // made before the limit starts, since it would be refused as well, and the limit ends with
        // the block.
        const ScopedFileSizeLimit limit(8);
        result = imageOCR({QStringLiteral("en-US"), hello, destination});
    }
    EXPECT_EQ(result.exitCode, 1) << result.standardOutput.toStdString();
    EXPECT_TRUE(result.outputLines().contains(QStringLiteral("Cannot write ") + QUrl::fromLocalFile(destination).toString()
                                              + QStringLiteral(": File too large")))
        << result.standardOutput.toStdString();
    EXPECT_TRUE(result.outputLines().contains(QStringLiteral("CE: File too large for destination volume.")))
        << result.standardOutput.toStdString();
    // Only the input may remain. Hidden files are listed, so a partial file under a dotted name
    // would be found.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("hello.png")});
}

TEST(OCRActionTests, ALanguageWithoutInstalledDataFailsBeforeAnyPictureIsRead)
{
    QTemporaryDir folder;
    const QString destination = folder.filePath(QStringLiteral("text.txt"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points Tesseract at a folder without language data.
    environment.insert(QStringLiteral("TESSDATA_PREFIX"), folder.path());
    const TalvoTestSupport::RunResult result =
        runHelper({QStringLiteral("imageOCR"), QStringLiteral("en-US"), folder.filePath(QStringLiteral("missing.png")), destination},
                  environment);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.outputLines().last(), QStringLiteral("Failed to run imageOCR: unavailableLanguage(\"en-US\")"));
    EXPECT_FALSE(QFile::exists(destination));
}

TEST(OCRActionTests, LanguageIdentifiersMapThroughTheKitsTable)
{
    // With no language given, English is used.
    EXPECT_EQ(OCRAction::recognizerCodes({}), QStringList{QStringLiteral("eng")});
    // An empty identifier is skipped, and the others keep their order.
    EXPECT_EQ(OCRAction::recognizerCodes({QStringLiteral("de-DE"), QStringLiteral("zh-Hans"), QString(), QStringLiteral("en-US")}),
              (QStringList{QStringLiteral("deu"), QStringLiteral("chi_sim"), QStringLiteral("eng")}));
    // Identifiers are matched with regard to case: "en-us" is refused although "en-US" is known.
    EXPECT_THROW(OCRAction::recognizerCodes({QStringLiteral("en-us")}), OCRAction::OCRError);
    EXPECT_EQ(RecognitionLanguage::fromIdentifier(QStringLiteral("zh-Hant"))->recognizerCode(), QStringLiteral("chi_tra"));

    // The file's layout: each line followed by a break, one empty line between pictures.
    EXPECT_EQ(OCRAction::text({{QStringLiteral("A"), QStringLiteral("B")}, {}, {QStringLiteral("C")}}),
              QStringLiteral("A\nB\n\nC\n"));
    // Pictures without any line give an empty text, without even a break.
    EXPECT_EQ(OCRAction::text({{}, {}}), QString());
}

// A page is read as a page: its two columns one after the other, and a page
// turned a quarter clockwise as if upright (automatic page segmentation); a
// page turned the other way needs Tesseract's orientation data, which is
// tried only where it is installed.
TEST(OCRActionTests, ReadsColumnsOneAfterTheOtherAndTurnedPages)
{
    // The lines of the two columns share the same heights. A recognizer that read straight across
    // would join "alpha left words here" with "kilo right side text", so the expected text tells
    // the two ways of reading apart.
    QTemporaryDir folder;
    const QStringList left{"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel"};
    const QStringList right{"kilo", "lima", "mike", "november", "oscar", "papa", "quebec", "romeo"};
    QStringList filters;
    QByteArray expected;
    for (qsizetype line = 0; line < left.size(); ++line) {
        // Each row adds two filters, at x = 40 and x = 760, with the same y of 40 + line * 50. The
        // eighth row lies at 390, inside the 460 pixels of the page.
        for (const auto& [words, x] : {std::pair{left[line] + QStringLiteral(" left words here"), 40},
                                       std::pair{right[line] + QStringLiteral(" right side text"), 760}}) {
            filters.append(QStringLiteral("drawtext=fontfile=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf:text=%1:"
                                          "fontsize=32:fontcolor=black:x=%2:y=%3")
                               .arg(words, QString::number(x), QString::number(40 + line * 50)));
        }
    }
    // The whole left column comes first, then the right one, with no empty line between them
    // because both belong to one picture.
    for (const QString& word : left)
        expected += word.toUtf8() + " left words here\n";
    for (const QString& word : right)
        expected += word.toUtf8() + " right side text\n";
    const QString page = folder.filePath(QStringLiteral("columns.png"));
    // The sixteen filters are joined by commas into one chain, so that each draws on the picture
    // the one before has produced.
    TalvoTestSupport::runFFmpeg({QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("color=white:s=1400x460"), QStringLiteral("-vf"), filters.join(QLatin1Char(',')),
                                 QStringLiteral("-frames:v"), QStringLiteral("1"), page});
    QList<std::pair<QString, QString>> turns{{QStringLiteral("clockwise.png"), QStringLiteral("transpose=clock")}};
    if (QFile::exists(QStringLiteral("/usr/share/tesseract-ocr/5/tessdata/osd.traineddata")))
        turns.append({QStringLiteral("counter-clockwise.png"), QStringLiteral("transpose=cclock")});
    QStringList pages{page};
    // The turned pages are made from the finished page, so all of them must give the same text as
    // the upright one.
    for (const auto& [name, filter] : turns) {
        pages.append(folder.filePath(name));
        TalvoTestSupport::runFFmpeg({QStringLiteral("-y"), QStringLiteral("-i"), page, QStringLiteral("-vf"), filter, pages.last()});
    }
    for (const QString& source : pages) {
        SCOPED_TRACE(source.toStdString());
        // The same file is written anew for each page. The exit code is checked first, and
        // fatally, so that the text of an earlier page is not taken for this one's.
        const QString destination = folder.filePath(QStringLiteral("text.txt"));
        const TalvoTestSupport::RunResult result = imageOCR({QStringLiteral("en-US"), source, destination});
        ASSERT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
        EXPECT_EQ(contents(destination), expected);
    }
}
