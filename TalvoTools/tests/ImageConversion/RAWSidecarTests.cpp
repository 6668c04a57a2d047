/*
 * Runs the conversion helper on a small tagged TIFF that goes by the name IMG.nef and checks which
 * metadata arrives in the output: the tags inside the original, and those of an XMP sidecar lying
 * beside it. The fixture makes the original afresh for each test. A test then puts a sidecar in
 * the same folder, calls convert(), and compares the helper's log with the output's tags or size.
 * Each convert() call deletes and replaces the output at m_output, so the results of one run have
 * to be read before the next begins.
 */
#include "TalvoTools/tests/ImageConversion/ImageConversionTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

namespace {

using namespace ImageConversionTestSupport;

// Wraps the given parts in one rdf:Description. The attributes are appended straight after the
// closing quote of the last xmlns declaration, so a non-empty string has to begin with a space, as
// in " xmp:Rating=\"5\"". Only the prefixes x, rdf and xmp are declared here: a child such as
// tal:Rating has no namespace to resolve to, which one of the cases below relies on.
QString packet(const QString& descriptionAttributes, const QString& children)
{
    return QStringLiteral("<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                          "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                          " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                          "  <rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"")
           + descriptionAttributes + QStringLiteral(">\n") + children
           + QStringLiteral("\n  </rdf:Description>\n </rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>\n");
}

// Replaces a file's contents and reports success only when every byte was accepted. WriteOnly
// truncates an existing file, so a shorter sidecar leaves no tail of a longer one behind. The file
// closes when the function returns, before the helper is started.
bool writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// The lines of the sidecar search and merge, in order; lines that name a
// path or quote a document are cut after their opening words.
QStringList sidecarLines(const TalvoTestSupport::RunResult& run)
{
    // Three kinds of line are told apart: those that must match completely, those kept as printed
    // because their text is the same on each run, and those cut because a path in the temporary
    // folder follows the opening.
    static const QStringList wholeLines{QStringLiteral("Checking external metadata file."),
                                        QStringLiteral("Didn't find any external metadata file.")};
    static const QStringList openings{QStringLiteral("Adding metadata "), QStringLiteral("Invalid metadata tag name ")};
    static const QStringList cutOpenings{QStringLiteral("File doesn't exist: "), QStringLiteral("Found XMP file at "),
                                         QStringLiteral("Failed to read XMP file: ")};
    // The order of the log is kept, so a comparison with the result also checks the order in which
    // the helper tried the names and merged the children. Lines of no known kind are dropped. A
    // namespace line is kept up to its first colon, which leaves "No XML namespace for tal".
    QStringList lines;
    for (const QString& line : run.outputLines()) {
        const auto opens = [&line](const QString& opening) { return line.startsWith(opening); };
        if (wholeLines.contains(line) || std::any_of(openings.begin(), openings.end(), opens))
            lines.append(line);
        else if (const auto cut = std::find_if(cutOpenings.begin(), cutOpenings.end(), opens); cut != cutOpenings.end())
            lines.append(*cut + QStringLiteral("…"));
        else if (line.startsWith(QLatin1String("No XML namespace for ")))
            lines.append(line.section(QLatin1Char(':'), 0, 0));
    }
    return lines;
}

// A NEF original (a TIFF made here) tagged with a make and a date, which
// libvips does not read from a TIFF.
class RAWSidecarTests : public ::testing::Test
{
protected:
    // The tags are written while the file is still named .tif, and the rename changes only the
    // name. A fatal assertion in here keeps the test body from running, so the tests can rely on a
    // tagged original at m_original.
    void SetUp() override
    {
        const QString tiff = save(coordinatePicture(40, 30), m_run.path(QStringLiteral("IMG.tif")));
        QProcess process;
        // Without -overwrite_original exiftool would keep a second copy of the picture beside it,
        // in the folder whose leftovers the tests check.
        process.start(QStringLiteral("exiftool"), {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                                   QStringLiteral("-DateTimeOriginal=2022:01:02 03:04:05"),
                                                   QStringLiteral("-Make=Talvo RAW"), tiff});
        process.waitForFinished(60000);
        ASSERT_EQ(process.exitCode(), 0);
        m_original = m_run.path(QStringLiteral("IMG.nef"));
        ASSERT_TRUE(QFile::rename(tiff, m_original));
    }

    // Converts the original with CopyMetadata on and leaves the output's path in m_output. The
    // earlier output is removed first: were it to stay, a run that wrote nothing could pass on the
    // tags of the run before. The format number and the extension have to be given as a matching
    // pair, such as 3 with "heic". An environment is passed on only by the test that hides
    // exiftool.
    TalvoTestSupport::RunResult convert(int format, const QString& extension,
                                        std::optional<QProcessEnvironment> environment = std::nullopt)
    {
        m_output = m_run.path(QStringLiteral("out.") + extension);
        QFile::remove(m_output);
        return m_run.convert(m_original, m_output,
                             {{QStringLiteral("Format"), format}, {QStringLiteral("CopyMetadata"), true}}, environment);
    }

    HelperRun m_run;
    // Set by SetUp() and the same for the whole test.
    QString m_original;
    // Empty until the first convert(), then the path of the latest run's output.
    QString m_output;
};

} // namespace

// The sidecar's child elements reach the HEIC output's XMP; attributes do
// not; a child the merge cannot name is skipped with its line and the
// children after it still count; a sidecar that is no XML leaves the
// output without it.
TEST_F(RAWSidecarTests, SidecarPropertiesReachTheHEICOutput)
{
    const QString rating = QStringLiteral("   <xmp:Rating>5</xmp:Rating>");
    // One row for each state of the sidecar. The lines are what sidecarLines() must return, in
    // order.
    const struct
    {
        const char* name;
        // Null means that no sidecar is written; the content beside it is then unused.
        const char* sidecarName;
        QByteArray sidecar;
        QStringList lines;
        // Without a value the tag must be missing from the output, not merely differ.
        std::optional<int> rating;
        std::optional<QString> label;
    } cases[] = {
        {"element", "IMG.xmp", packet({}, rating).toUtf8(),
         {QStringLiteral("Checking external metadata file."), QStringLiteral("Found XMP file at …"),
          QStringLiteral("Adding metadata Rating -> 5 - success: true")},
         5, std::nullopt},
        {"upper-case extension", "IMG.XMP", packet({}, rating).toUtf8(),
         {QStringLiteral("Checking external metadata file."), QStringLiteral("File doesn't exist: …"),
          QStringLiteral("Found XMP file at …"), QStringLiteral("Adding metadata Rating -> 5 - success: true")},
         5, std::nullopt},
        {"attribute", "IMG.xmp", packet(QStringLiteral(" xmp:Rating=\"5\""), {}).toUtf8(),
         {QStringLiteral("Checking external metadata file."), QStringLiteral("Found XMP file at …")}, std::nullopt,
         std::nullopt},
        {"unusable names", "IMG.xmp",
         packet({}, QStringLiteral("<Rating>4</Rating><tal:Rating>3</tal:Rating><xmp:Label>Red</xmp:Label>")).toUtf8(),
         {QStringLiteral("Checking external metadata file."), QStringLiteral("Found XMP file at …"),
          QStringLiteral("Invalid metadata tag name Rating in <Rating>4</Rating>"),
          QStringLiteral("No XML namespace for tal"), QStringLiteral("Adding metadata Label -> Red - success: true")},
         std::nullopt, QStringLiteral("Red")},
        {"not XML", "IMG.xmp", QByteArray("\x01\x02 no markup here"),
         {QStringLiteral("Checking external metadata file."), QStringLiteral("Found XMP file at …"),
          QStringLiteral("Failed to read XMP file: …")},
         std::nullopt, std::nullopt},
        {"no sidecar", nullptr, {},
         {QStringLiteral("Checking external metadata file."), QStringLiteral("File doesn't exist: …"),
          QStringLiteral("File doesn't exist: …"), QStringLiteral("Didn't find any external metadata file.")},
         std::nullopt, std::nullopt},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Both spellings go before each case. IMG.xmp is looked for first, as the expected lines
        // of the upper-case row show, so one left by the first row would be found in place of
        // IMG.XMP.
        QFile::remove(m_run.path(QStringLiteral("IMG.xmp")));
        QFile::remove(m_run.path(QStringLiteral("IMG.XMP")));
        if (entry.sidecarName) {
            ASSERT_TRUE(writeText(m_run.path(QString::fromLatin1(entry.sidecarName)), entry.sidecar));
        }
        const TalvoTestSupport::RunResult run = convert(3, QStringLiteral("heic"));
        // Fatal, since the tag checks below mean nothing without an output.
        ASSERT_EQ(run.exitCode, 0) << run.standardOutput.toStdString();
        EXPECT_EQ(sidecarLines(run), entry.lines) << run.standardOutput.toStdString();
        // Make comes from the original and must arrive in each case, whatever becomes of the
        // sidecar. That shows the merge adds to the original's metadata and does not replace it.
        const QJsonObject tags = exifTags(m_output);
        EXPECT_EQ(tags.value(QStringLiteral("Make")).toString(), QStringLiteral("Talvo RAW"));
        if (entry.rating)
            EXPECT_EQ(tags.value(QStringLiteral("Rating")).toInt(), *entry.rating);
        else
            EXPECT_FALSE(tags.contains(QStringLiteral("Rating"))) << QJsonDocument(tags).toJson().toStdString();
        // A missing key reads as an empty string, so this one comparison covers the rows with a
        // label and those without.
        EXPECT_EQ(tags.value(QStringLiteral("Label")).toString(), entry.label.value_or(QString()));
    }
    // Checked once after the loop, so a temporary file left by any of the six runs is noticed.
    EXPECT_EQ(m_run.leftovers(), QStringList());
}

// A truncated sidecar is repaired where it can be or left out; the
// conversion never fails for it.
TEST_F(RAWSidecarTests, ATruncatedSidecarNeverFailsTheConversion)
{
    // The packet is turned into bytes before it is cut, so the lengths below count bytes. The byte
    // order mark in its first line takes three of them.
    const QByteArray whole = packet({}, QStringLiteral("<xmp:Rating>2</xmp:Rating>")).toUtf8();
    // The first cut keeps 17 bytes up to the opening quote of begin plus the three of the byte
    // order mark. The second falls 15 bytes after the start of <xmp:Rating>, which is 12 long, and
    // so ends in "2</", inside the closing tag. The third drops the last 30 bytes: 20 for the
    // xpacket end line with its break and 10 of the line before, which leaves "</x" of
    // </x:xmpmeta>.
    for (const qsizetype length : {qsizetype(20), whole.indexOf("<xmp:Rating>") + 15, whole.size() - 30}) {
        SCOPED_TRACE(length);
        ASSERT_TRUE(writeText(m_run.path(QStringLiteral("IMG.xmp")), whole.left(length)));
        const TalvoTestSupport::RunResult run = convert(3, QStringLiteral("heic"));
        ASSERT_EQ(run.exitCode, 0) << run.standardOutput.toStdString();
        // Only the size is checked. Whether a rating is saved depends on how far the cut text can
        // be repaired, and both outcomes are allowed.
        EXPECT_EQ(vipsHeaderSize(m_output), QStringLiteral("40x30"));
    }
}

// A sidecar that is a FIFO or larger than any sidecar is passed over unread,
// with its cause in the log: the helper never waits on the FIFO, never reads
// the large file, and the conversion goes on without it.
TEST_F(RAWSidecarTests, ASidecarThatIsNoRegularFileOrTooLargeIsPassedOver)
{
    const QString sidecar = m_run.path(QStringLiteral("IMG.xmp"));
    const struct
    {
        const char* name;
        // The part of the log line after the quoted path, with its leading space.
        QString cause;
    } cases[] = {
        {"fifo", QStringLiteral(" is not a regular file, so it is not read.")},
        {"large", QStringLiteral(" is larger than 16 MB, the most a sidecar may hold, so it is not read.")},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Needed between the cases: mkfifo fails on a name that exists, and opening a FIFO for
        // writing would block the test itself until something read from it.
        QFile::remove(sidecar);
        if (QByteArray(entry.name) == "fifo") {
            ASSERT_EQ(::mkfifo(QFile::encodeName(sidecar).constData(), 0600), 0);
        } else {
            QFile large(sidecar);
            ASSERT_TRUE(large.open(QIODevice::WriteOnly));
            // One byte above the limit: 16 * 1024 * 1024 + 1 = 16777217. Resizing sets the length
            // without writing the content, and the file is closed at the end of this block, before
            // the helper runs.
            ASSERT_TRUE(large.resize(qint64(16) * 1024 * 1024 + 1));
        }
        const TalvoTestSupport::RunResult run = convert(3, QStringLiteral("heic"));
        ASSERT_EQ(run.exitCode, 0) << run.standardOutput.toStdString();
        // The line must match as a whole, including the curly quotes around the path and the
        // cause. A helper that waited on the FIFO would not get as far as this check.
        EXPECT_TRUE(run.outputLines().contains(QStringLiteral("Failed to read XMP file: “") + sidecar
                                               + QStringLiteral("”") + entry.cause))
            << run.standardOutput.toStdString();
        EXPECT_EQ(vipsHeaderSize(m_output), QStringLiteral("40x30"));
    }
    QFile::remove(sidecar);
}

// The EXIF that libvips does not read from a TIFF-based original comes
// through exiftool; other outputs than HEIC never look for a sidecar;
// without exiftool the outputs are written without that metadata.
TEST_F(RAWSidecarTests, TIFFBasedOriginalsGiveTheirEXIFThroughExifTool)
{
    // The sidecar is valid and holds a rating, so the missing Rating below shows that it was not
    // used, not that it could not be read.
    const QByteArray sidecar = packet({}, QStringLiteral("<xmp:Rating>5</xmp:Rating>")).toUtf8();
    ASSERT_TRUE(writeText(m_run.path(QStringLiteral("IMG.xmp")), sidecar));
    for (const auto& [format, extension] : {std::pair{4, "jpg"}, std::pair{8, "tif"}}) {
        SCOPED_TRACE(extension);
        const TalvoTestSupport::RunResult run = convert(format, QString::fromLatin1(extension));
        ASSERT_EQ(run.exitCode, 0) << run.standardOutput.toStdString();
        EXPECT_FALSE(run.outputLines().contains(QStringLiteral("Checking external metadata file.")));
        const QJsonObject tags = exifTags(m_output);
        EXPECT_EQ(tags.value(QStringLiteral("Make")).toString(), QStringLiteral("Talvo RAW"));
        EXPECT_EQ(tags.value(QStringLiteral("DateTimeOriginal")).toString(), QStringLiteral("2022:01:02 03:04:05"));
        EXPECT_FALSE(tags.contains(QStringLiteral("Orientation"))) << QJsonDocument(tags).toJson().toStdString();
        EXPECT_FALSE(tags.contains(QStringLiteral("Rating")));
    }

    // A copy of the run's environment in which PATH names only an empty folder, so that exiftool
    // cannot be found through it. It reaches the helper alone, by way of convert().
    QProcessEnvironment withoutExifTool = m_run.environment();
    const QString emptyFolder = m_run.path(QStringLiteral("no-programs"));
    ASSERT_TRUE(QDir().mkpath(emptyFolder));
    withoutExifTool.insert(QStringLiteral("PATH"), emptyFolder);
    // HEIC joins the list here, as it too takes the original's tags through exiftool. Each
    // conversion must still succeed at full size and lack only the metadata, which Make stands
    // for.
    for (const auto& [format, extension] : {std::pair{4, "jpg"}, std::pair{8, "tif"}, std::pair{3, "heic"}}) {
        SCOPED_TRACE(extension);
        const TalvoTestSupport::RunResult run = convert(format, QString::fromLatin1(extension), withoutExifTool);
        ASSERT_EQ(run.exitCode, 0) << run.standardOutput.toStdString();
        EXPECT_EQ(vipsHeaderSize(m_output), QStringLiteral("40x30"));
        EXPECT_FALSE(exifTags(m_output).contains(QStringLiteral("Make")));
    }
    EXPECT_EQ(m_run.leftovers(), QStringList());
}
