/*
 * Runs the helper's imageConversion action as a process of its own and checks what it leaves
 * behind: exit code, output lines, the written picture and the scratch folder. The fixture saves
 * three source pictures through one HelperRun, which also gives the tests their paths, their
 * environment and the list of leftovers. A test builds a payload, runs a conversion and compares
 * the log with whole lines or prefixes, so the wording of those lines is itself under test.
 * Refused and failing runs must give exit code 1, a last line that names the error, and no
 * destination file.
 */
#include "TalvoTools/tests/ImageConversion/ImageConversionTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace ImageConversionTestSupport;

// The smallest payload that converts: Format alone decides the output type, and the other keys are
// optional. Tests that need more insert their keys into the returned map.
QVariantMap formatPayload(int format)
{
    return {{QStringLiteral("Format"), format}};
}

// Matches a whole line, so text before or after it makes the check fail. Use the prefix helpers
// where a line ends in a path or another part that varies.
bool hasLine(const QStringList& lines, const QString& line)
{
    return lines.contains(line);
}

// Answers only whether some line begins with the prefix; lineStartingWith hands back the line
// itself when its rest must be checked too.
bool hasLineStartingWith(const QStringList& lines, const QString& prefix)
{
    for (const QString& line : lines) {
        if (line.startsWith(prefix))
            return true;
    }
    return false;
}

// Returns the first match, or a null string when there is none. A caller's endsWith or contains
// check for a non-empty text then fails on the null string, so a missing line can't pass
// unnoticed.
QString lineStartingWith(const QStringList& lines, const QString& prefix)
{
    for (const QString& line : lines) {
        if (line.startsWith(prefix))
            return line;
    }
    return QString();
}

// GoogleTest builds a new fixture for each test, so every test has its own HelperRun and freshly
// saved sources, and files made by one test are not seen through another's m_run.
class ImageConversionTests : public ::testing::Test
{
protected:
    // The three sources differ in type, size and kind of picture. 401x301 and 257x129 have odd
    // sides, which shows an encoder that rounds to even ones, while 320x240 is even. The space in
    // the first name also checks that paths travel as single arguments.
    void SetUp() override
    {
        m_png = save(coordinatePicture(401, 301, true), m_run.path(QStringLiteral("alpha picture.png")));
        m_tiff = save(coordinatePicture(320, 240, false, true), m_run.path(QStringLiteral("deep.tif")));
        m_jpeg = save(coordinatePicture(257, 129), m_run.path(QStringLiteral("photo.jpg")));
    }

    // The size of an output as the reader of its type sees it.
    QString outputSize(int format, const QString& path) const
    {
        // Formats 0 (AVIF) and 6 (JPEG XL) are measured with ffprobe and djxl, the rest with the
        // vips header reader. All three must answer in the same "401x301" form, because callers
        // compare the text and not numbers.
        if (format == 0)
            return ffprobeSize(path);
        if (format == 6)
            return djxlSize(path, m_run.path(QString()));
        return vipsHeaderSize(path);
    }

    // Declared before the paths because SetUp asks it for each of them; it also supplies the
    // environment and the leftovers check.
    HelperRun m_run;
    // Paths of the saved sources, set in SetUp. Tests read these files but write their outputs to
    // other names, so one source can serve several conversions in a test.
    QString m_png;
    QString m_tiff;
    QString m_jpeg;
};

} // namespace

// Every output type from every kind of source: the file exists, its reader
// sees the source's size (odd sizes stay odd) and nothing is left in the
// helper's scratch folder.
TEST_F(ImageConversionTests, EveryFormatFromEverySourceKeepsTheSize)
{
    // The index is the payload's Format number, so the order matters: 0 is avif, 4 is jpg, 9 is
    // webp. A new format needs its entry at its own number and a higher loop bound below.
    static const char* extensions[] = {"avif", "bmp", "gif", "heic", "jpg", "jp2", "jxl", "png", "tif", "webp"};
    // Each source is paired with the size its outputs must have, written as outputSize returns it.
    // No crop or size limit is in the payload, so the size may not change.
    const struct
    {
        QString source;
        QString size;
    } sources[] = {{m_png, QStringLiteral("401x301")}, {m_tiff, QStringLiteral("320x240")},
                   {m_jpeg, QStringLiteral("257x129")}};
    for (const auto& source : sources) {
        for (int format = 0; format <= 9; ++format) {
            SCOPED_TRACE(source.source.toStdString() + " → format " + std::to_string(format));
            const QString destination = m_run.path(QStringLiteral("out-%1.%2").arg(format).arg(QLatin1String(extensions[format])));
            const TalvoTestSupport::RunResult result = m_run.convert(source.source, destination, formatPayload(format));
            // Not fatal, so that a failed run still reaches the existence check; that one is fatal
            // because no size can be read without a file.
            EXPECT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
            ASSERT_TRUE(QFileInfo::exists(destination));
            EXPECT_EQ(outputSize(format, destination), source.size);
            // A successful run ends by setting the progress back to zero, so this is the last line
            // and not one with 100%.
            EXPECT_EQ(result.outputLines().last(), QStringLiteral("Progress: 0%"));
            EXPECT_EQ(m_run.leftovers(), QStringList());
            // The three sources share the names out-0.avif to out-9.webp. Without the removal, a
            // file from the first source would satisfy the existence check for the second even if
            // that run wrote nothing.
            QFile::remove(destination);
        }
    }
}

// The outside encoders' argument lines: AVIF and JPEG XL through the task
// path, WebP with the quality the factor gives and no metadata.
TEST_F(ImageConversionTests, OutsideEncodersGetTheirArgumentLists)
{
    // An opaque picture: one with alpha goes to AVIF through libvips.
    const TalvoTestSupport::RunResult avif = m_run.convert(m_jpeg, m_run.path(QStringLiteral("a.avif")), formatPayload(0));
    // The search prefix stops at the opening quote of the input path, since the folder differs
    // from run to run. The fixed middle and the ending are checked separately below.
    const QString avifLine = lineStartingWith(avif.outputLines(), QStringLiteral("Will be creating AVIF data via FFmpegTask with '-i' '"));
    EXPECT_FALSE(avifLine.isEmpty()) << avif.standardOutput.toStdString();
    // The text begins with .png because FFmpeg reads an intermediate PNG and not the JPEG source
    // itself.
    EXPECT_TRUE(avifLine.contains(QStringLiteral(".png' '-c:v' 'libaom-av1' '-still-picture' '1' '-quality' 'speed' '")));
    EXPECT_TRUE(avifLine.endsWith(QStringLiteral(".avif'.")));

    // The map is used twice: first with Format alone, to show the defaults of distance 1.0 and
    // effort 7, then with both JPEG XL keys added.
    QVariantMap jxlPayload = formatPayload(6);
    const TalvoTestSupport::RunResult jxl = m_run.convert(m_png, m_run.path(QStringLiteral("a.jxl")), jxlPayload);
    EXPECT_TRUE(lineStartingWith(jxl.outputLines(), QStringLiteral("Will be creating JPEG XL data via CJXLTask with '"))
                    .endsWith(QStringLiteral(".jxl' '-d' '1.0' '-e' '7'.")))
        << jxl.standardOutput.toStdString();
    // A number under the distance counts as none; texts go through.
    jxlPayload.insert(QStringLiteral("JXLDistance"), 1.5);
    // Given as text, the effort replaces the default 7 with 3, while the numeric distance 1.5
    // above leaves 1.0 in place. The two keys together show that the value's type decides.
    jxlPayload.insert(QStringLiteral("JXLEffort"), QStringLiteral("3"));
    const TalvoTestSupport::RunResult jxlTexts = m_run.convert(m_png, m_run.path(QStringLiteral("b.jxl")), jxlPayload);
    EXPECT_TRUE(lineStartingWith(jxlTexts.outputLines(), QStringLiteral("Will be creating JPEG XL data via"))
                    .endsWith(QStringLiteral(".jxl' '-d' '1.0' '-e' '3'.")));

    // The factor times 100 gives the quality: 1.0 becomes 100 and 0.333 becomes 33. No factor
    // gives 90, and a factor of 100.0 switches to lossless, where the quality pair gives way to a
    // single flag.
    const struct
    {
        std::optional<double> factor;
        QString quality;
    } webPCases[] = {{std::nullopt, QStringLiteral("\"-q\", \"90\"")},
                     {1.0, QStringLiteral("\"-q\", \"100\"")},
                     {0.333, QStringLiteral("\"-q\", \"33\"")},
                     {100.0, QStringLiteral("\"-lossless\"")}};
    for (const auto& webPCase : webPCases) {
        QVariantMap payload = formatPayload(9);
        // For nullopt the whole AdditionalProperties key stays out of the payload, so the first
        // case tests the default and not a factor of zero.
        if (webPCase.factor)
            payload.insert(QStringLiteral("AdditionalProperties"),
                           QVariantMap{{QStringLiteral("NSImageCompressionFactor"), *webPCase.factor}});
        const TalvoTestSupport::RunResult webP = m_run.convert(m_png, m_run.path(QStringLiteral("a.webp")), payload);
        EXPECT_EQ(webP.exitCode, 0);
        const QString line = lineStartingWith(webP.outputLines(), QStringLiteral("Launching webp compression with "));
        // The order of the arguments is fixed by this one prefix. The resize values equal the
        // source's 401x301, so -resize is expected even when the size does not change.
        EXPECT_TRUE(line.startsWith(QStringLiteral("Launching webp compression with [\"-metadata\", \"none\", ")
                                    + webPCase.quality + QStringLiteral(", \"-sharp_yuv\", \"-resize\", \"401\", \"301\", \"")))
            << line.toStdString();
        // As with AVIF, cwebp is handed an intermediate PNG; only its ending is compared because
        // the path varies.
        EXPECT_TRUE(line.contains(QStringLiteral(".png\", \"-o\", \"")));
        EXPECT_TRUE(line.endsWith(QStringLiteral(".webp\"]")));
    }
    // One check after all the runs is enough here, because a temporary file left by any of them
    // would still be in the folder.
    EXPECT_EQ(m_run.leftovers(), QStringList());
}

// The payload word: strict base64 of a JSON object, the format a whole
// number from 0 to 9; each refusal ends with status 1 and no output.
TEST_F(ImageConversionTests, BadPayloadsFailWithTheirLines)
{
    // The PNG name is shared by all the runs of this test. It must not exist while refusals are
    // checked, so the one accepted conversion comes after those checks.
    const QString destination = m_run.path(QStringLiteral("out.png"));
    // 10 and -1 lie just outside the range, 4.5 is no whole number, "4" is text and not a number,
    // and the last object has no Format at all. They are raw JSON because formatPayload takes an
    // int and can't express them all.
    const struct
    {
        QByteArray json;
    } formats[] = {{"{\"Format\":10}"}, {"{\"Format\":-1}"}, {"{\"Format\":4.5}"}, {"{\"Format\":\"4\"}"}, {"{}"}};
    for (const auto& format : formats) {
        SCOPED_TRACE(format.json.toStdString());
        // Calls runHelper directly instead of m_run.convert, so the test decides the exact payload
        // word and the number of words.
        const TalvoTestSupport::RunResult result = runHelper(
            {QStringLiteral("imageConversion"), m_png, destination, QString::fromLatin1(format.json.toBase64())},
            m_run.environment());
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(hasLineStartingWith(result.outputLines(), QStringLiteral("Missing file type in payload ")));
        // These words decode to a JSON object, so the error is invalidPayload. Words that can't be
        // decoded or hold no object end with arugmentParsing instead, as checked further down.
        EXPECT_EQ(result.outputLines().last(), QStringLiteral("Failed to run imageConversion: invalidPayload"));
        EXPECT_FALSE(QFileInfo::exists(destination));
    }

    // Wrapped at 76 columns, the word is no strict base64; unwrapped it
    // converts.
    QVariantMap long_ = formatPayload(7);
    // Makes the word long enough to wrap: 120 bytes alone give 160 base64 characters, more than
    // two rows of 76.
    long_.insert(QStringLiteral("Filler"), QString(120, QLatin1Char('x')));
    const QString word = payloadWord(long_);
    QString wrapped;
    // A break goes in only when more text follows, so the wrapped word has breaks inside it and
    // none at the end. It is the inner breaks that the helper must refuse.
    for (qsizetype start = 0; start < word.size(); start += 76)
        wrapped += word.mid(start, 76) + (start + 76 < word.size() ? QStringLiteral("\n") : QString());
    const TalvoTestSupport::RunResult refused =
        runHelper({QStringLiteral("imageConversion"), m_png, destination, wrapped}, m_run.environment());
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(hasLine(refused.outputLines(), QStringLiteral("Invalid payload.")));
    // The error lists the arguments it was given. Only its start, up to the destination, is
    // compared, because the payload with its line breaks follows.
    EXPECT_TRUE(refused.standardOutput.contains(QStringLiteral("Failed to run imageConversion: arugmentParsing([\"")
                                                + m_png + QStringLiteral("\", \"") + destination));
    EXPECT_FALSE(QFileInfo::exists(destination));
    // The same word without breaks converts, which shows that the breaks alone caused the refusal.
    // The extra fifth word shows that surplus arguments don't stop this action.
    const TalvoTestSupport::RunResult accepted =
        runHelper({QStringLiteral("imageConversion"), m_png, destination, word, QStringLiteral("ignored")},
                  m_run.environment());
    EXPECT_EQ(accepted.exitCode, 0) << accepted.standardOutput.toStdString();
    EXPECT_TRUE(QFileInfo::exists(destination));
    QFile::remove(destination);

    // Too few words and a JSON array are refused the same way.
    for (const QStringList& words : {QStringList{QStringLiteral("imageConversion"), m_png, destination},
                                     QStringList{QStringLiteral("imageConversion"), m_png, destination,
                                                 QString::fromLatin1(QByteArray("[1,2]").toBase64())}}) {
        const TalvoTestSupport::RunResult result = runHelper(words, m_run.environment());
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.outputLines().last().startsWith(QStringLiteral("Failed to run imageConversion: arugmentParsing([")));
    }
}

// Sources that are no picture or empty, and a crop outside the picture: the
// converter's error with its lines, status 1, no output. (A picture cut
// short converts what it holds: ColourAndShapeTests.)
TEST_F(ImageConversionTests, UnreadableSourcesAndDegenerateAdjustmentsFail)
{
    // Three unreadable files: plain text under a picture's name, a file of zero bytes, and 4096
    // equal bytes under a camera raw extension. Each is closed before the helper runs, so its
    // content is on disk.
    QFile text(m_run.path(QStringLiteral("notes.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is no picture\n");
    text.close();
    QFile empty(m_run.path(QStringLiteral("empty.jpg")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    QFile raw(m_run.path(QStringLiteral("camera.NEF")));
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    raw.write(QByteArray(4096, '\x01'));
    raw.close();

    const QString destination = m_run.path(QStringLiteral("out.png"));
    // The last name is never created, so a missing file has to end in the same lines and the same
    // error as an unreadable one.
    for (const QString& name : {QStringLiteral("notes.png"), QStringLiteral("empty.jpg"), QStringLiteral("camera.NEF"),
                                QStringLiteral("missing.png")}) {
        SCOPED_TRACE(name.toStdString());
        const TalvoTestSupport::RunResult result = m_run.convert(m_run.path(name), destination, formatPayload(7));
        EXPECT_EQ(result.exitCode, 1);
        // Checked apart from the exit code, so that a process that dies is told from one that
        // refuses the source in order.
        EXPECT_FALSE(result.crashed);
        const QStringList lines = result.outputLines();
        // The helper names the source as a file URL, so the expected line is built through QUrl
        // and not from the plain path. The index is kept because the next line is checked too.
        const qsizetype failed = lines.indexOf(QStringLiteral("Failed to read image from ")
                                               + QUrl::fromLocalFile(m_run.path(name)).toString() + QStringLiteral("."));
        ASSERT_GE(failed, 0) << result.standardOutput.toStdString();
        // Guards the index below and also requires a line after the throwing one, so that the last
        // line is a separate report.
        ASSERT_GT(lines.size(), failed + 2);
        // The line opens with a source path and closes with the error's name. What stands between
        // is left open, so code can move inside the helper without breaking the test.
        EXPECT_TRUE(lines[failed + 1].endsWith(QStringLiteral(" - Throwing conversion error: failedToReadInputFile")));
        EXPECT_TRUE(lines[failed + 1].startsWith(QStringLiteral("TalvoTools/")));
        EXPECT_EQ(lines.last(), QStringLiteral("Failed to run imageConversion: failedToReadInputFile"));
        EXPECT_FALSE(QFileInfo::exists(destination));
    }

    // Four payloads that leave no picture to make: a sample depth of 10 bits, a crop from x 390 to
    // 410 in a picture 401 wide, a crop of width 0, and a size limit of height 0. The source is
    // readable, so the error differs from the one above.
    const QVariantMap degenerate[] = {
        {{QStringLiteral("Format"), 7}, {QStringLiteral("BitsPerSample"), 10}},
        {{QStringLiteral("Format"), 7},
         {QStringLiteral("Crop"), QVariantMap{{QStringLiteral("x"), 390}, {QStringLiteral("y"), 0},
                                              {QStringLiteral("width"), 20}, {QStringLiteral("height"), 20}}}},
        {{QStringLiteral("Format"), 7},
         {QStringLiteral("Crop"), QVariantMap{{QStringLiteral("x"), 0}, {QStringLiteral("y"), 0},
                                              {QStringLiteral("width"), 0}, {QStringLiteral("height"), 20}}}},
        {{QStringLiteral("Format"), 7},
         {QStringLiteral("SizeRestriction"), QVariantMap{{QStringLiteral("ZQWidth"), 1920}, {QStringLiteral("ZQHeight"), 0},
                                                         {QStringLiteral("ZQScaleOptions"), 3}}}},
    };
    for (const QVariantMap& payload : degenerate) {
        const TalvoTestSupport::RunResult result = m_run.convert(m_png, destination, payload);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.outputLines().last(),
                  QStringLiteral("Failed to run imageConversion: failedToCreateBitmapImageRepresentation"))
            << result.standardOutput.toStdString();
        EXPECT_FALSE(QFileInfo::exists(destination));
    }
}

// An encoder that is not installed: the run fails, nothing is written and
// the temporary files go.
TEST_F(ImageConversionTests, MissingEncoderProgramsFailWithoutLeftovers)
{
    // A changed copy of the run's environment, passed to convert as its last argument. PATH names
    // a folder that is not created, and FFmpeg's own variable must be changed too, or an FFmpeg
    // set there could still be found.
    QProcessEnvironment environment = m_run.environment();
    environment.insert(QStringLiteral("PATH"), m_run.path(QStringLiteral("empty-bin")));
    environment.insert(QStringLiteral("HV_FFMPEG_PATH"), m_run.path(QStringLiteral("no-ffmpeg")));
    // AVIF, JPEG XL and WebP are the types made by outside programs: ffmpeg, cjxl and cwebp.
    for (int format : {0, 6, 9}) {
        SCOPED_TRACE(format);
        const QString destination = m_run.path(QStringLiteral("out.bin"));
        // Opaque: AVIF goes through FFmpeg.
        const TalvoTestSupport::RunResult result = m_run.convert(m_jpeg, destination, formatPayload(format), environment);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_FALSE(result.crashed);
        // Only the common start is fixed here; FailingEncodersEndWithTheirErrors checks the error
        // of each type.
        EXPECT_TRUE(result.outputLines().last().startsWith(QStringLiteral("Failed to run imageConversion: ")));
        EXPECT_FALSE(QFileInfo::exists(destination));
        EXPECT_EQ(m_run.leftovers(), QStringList());
    }
}

// Encoders that end with another status than 0: the converter's error of
// each, no output, no temporary file left.
TEST_F(ImageConversionTests, FailingEncodersEndWithTheirErrors)
{
    const QString bin = m_run.path(QStringLiteral("failing-bin"));
    QDir().mkpath(bin);
    // Each script carries the name of a real encoder, prints one line and ends with status 1, so
    // the program starts properly and then fails.
    for (const QString& name : {QStringLiteral("cjxl"), QStringLiteral("cwebp"), QStringLiteral("ffmpeg")}) {
        QFile script(QDir(bin).filePath(name));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho 'no encoding today'\nexit 1\n");
        script.close();
        // A newly written file is not executable; without this the programs would fail to start,
        // which is the case of the test before.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QProcessEnvironment environment = m_run.environment();
    // The scripts' folder comes first, so they win over installed encoders, while the system
    // folders stay for other programs.
    environment.insert(QStringLiteral("PATH"), bin + QStringLiteral(":/usr/bin:/bin"));
    environment.insert(QStringLiteral("HV_FFMPEG_PATH"), QDir(bin).filePath(QStringLiteral("ffmpeg")));
    // JPEG XL ends with the same line and error as AVIF; WebP has its own. The destination is
    // out.bin for all three, so the type must come from Format and not from the extension.
    const struct
    {
        int format;
        QString failure;
        QString error;
    } cases[] = {{0, QStringLiteral("ffmpeg failed with 1"), QStringLiteral("failedToObtainIntermediateImageViaFFmpeg")},
                 {6, QStringLiteral("ffmpeg failed with 1"), QStringLiteral("failedToObtainIntermediateImageViaFFmpeg")},
                 {9, QStringLiteral("cwebp failed with 1"), QStringLiteral("failedToObtainWebPImage")}};
    for (const auto& failing : cases) {
        SCOPED_TRACE(failing.format);
        const QString destination = m_run.path(QStringLiteral("out.bin"));
        // Opaque: AVIF goes through FFmpeg.
        const TalvoTestSupport::RunResult result = m_run.convert(m_jpeg, destination, formatPayload(failing.format), environment);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(hasLine(result.outputLines(), failing.failure)) << result.standardOutput.toStdString();
        EXPECT_TRUE(hasLineStartingWith(result.outputLines(), QStringLiteral("TalvoTools/")));
        EXPECT_EQ(result.outputLines().last(), QStringLiteral("Failed to run imageConversion: ") + failing.error);
        EXPECT_FALSE(QFileInfo::exists(destination));
        EXPECT_EQ(m_run.leftovers(), QStringList());
    }
}

// Quality: a JPEG at a lower factor is smaller; HEIC at 1.0 is made just
// below it.
TEST_F(ImageConversionTests, CompressionFactorSetsTheQuality)
{
    // Index 0 belongs to factor 0.3 and index 1 to 0.9, and both come from the same source, so
    // only the factor can change the size.
    qint64 sizes[2] = {};
    const double factors[2] = {0.3, 0.9};
    for (int index = 0; index < 2; ++index) {
        const QString destination = m_run.path(QStringLiteral("q%1.jpg").arg(index));
        QVariantMap payload = formatPayload(4);
        payload.insert(QStringLiteral("AdditionalProperties"),
                       QVariantMap{{QStringLiteral("NSImageCompressionFactor"), factors[index]}});
        EXPECT_EQ(m_run.convert(m_png, destination, payload).exitCode, 0);
        sizes[index] = QFileInfo(destination).size();
    }
    // A missing file has size 0, which would pass the comparison below, so the smaller file must
    // first be shown to hold something.
    EXPECT_GT(sizes[0], 0);
    EXPECT_LT(sizes[0], sizes[1]);

    // 1.0 is the upper end of the factor. The options line shows what reaches the encoder: 0.9999.
    QVariantMap heic = formatPayload(3);
    heic.insert(QStringLiteral("AdditionalProperties"), QVariantMap{{QStringLiteral("NSImageCompressionFactor"), 1.0}});
    const TalvoTestSupport::RunResult result = m_run.convert(m_png, m_run.path(QStringLiteral("best.heic")), heic);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(hasLine(result.outputLines(), QStringLiteral("Options: [\"LossyCompressionQuality\": 0.9999]")))
        << result.standardOutput.toStdString();
}
