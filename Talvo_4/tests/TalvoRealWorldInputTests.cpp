// `talvo convert` on the inputs real use brings and that are easy to get
// wrong quietly: animations with their own frame timing, sources of any bit
// depth and chroma for streams, odd and tiny frames, texts in encodings
// without a byte-order mark, documents with forms, outlines, passwords or
// several pages. Each ends in a right output or a message with its cause,
// and no work file stays behind.

#include "Talvo_4/tests/AddedPreset.h"
#include "TalvoTestSupport.h"

#include "TalvoKit/Presets/AnimatedImagePresets.h"
#include "TalvoKit/Presets/HLSStreamPreset.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "HVCore/tests/SignalProcess.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using namespace TalvoTestSupport;

namespace {

// Runs the talvo program as a child process on inputs that each test builds in a folder of its
// own, and judges it from outside: by its exit code, the output paths it prints, its messages on
// standard error and what other tools read from the outputs. The fixture holds the folder and the
// call of the program; the free functions after it read results back or build a PDF. The usual
// path is to make an input, convert it with a named preset, take the single line on standard
// output as the path of the result and measure that.
class TalvoRealWorldInput : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no input is written to a path
    // without a folder behind it.
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    // Joins the name to the folder without creating anything, so it serves both for files to be
    // written and for those already there.
    QString path(const QString& name) const { return m_folder.filePath(name); }

    // The arguments follow the preset, so a caller can pass inputs and further options alike.
    // Nothing is judged here: the refusal tests need the failing exit code and messages as much as
    // the others need the output path. No destination is passed, which is why callers read the
    // output's place from standard output.
    static RunResult convert(const QString& preset, const QStringList& arguments,
                             const std::optional<QProcessEnvironment>& environment = std::nullopt)
    {
        return runProgram(talvoPath(), QStringList{QStringLiteral("convert"), QStringLiteral("--preset"), preset} + arguments,
                          {}, environment);
    }

    // An animated WebP of the frames (a colour each), each shown for the
    // milliseconds given.
    QString animatedWebP(const QString& name, int frames, int milliseconds) const
    {
        // Options for the whole file come before the first frame; a loop count of 0 repeats the
        // animation without end.
        QStringList arguments{QStringLiteral("-loop"), QStringLiteral("0")};
        for (int index = 0; index < frames; ++index) {
            // The index keeps the pictures of one animation apart, and the name keeps two
            // animations of one test apart: slow-0.png, quick-0.png.
            const QString frame = path(name + QStringLiteral("-%1.png").arg(index));
            // Each frame gets its own colour, so an encoder has no equal neighbours to fold into
            // one: index 0 gives 000000, index 1 gives 0a1733, index 2 gives 142e66. The padding
            // to six digits is needed because ffmpeg reads a colour as RRGGBB, and 0xa1733 would
            // be one digit short.
            EXPECT_TRUE(runFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("color=c=0x%1:size=96x64").arg(index * 0x0A1733 % 0xFFFFFF, 6, 16,
                                                                                   QLatin1Char('0')),
                                   QStringLiteral("-frames:v"), QStringLiteral("1"), frame}));
            // img2webp applies frame options to the files after them, so the duration has to stand
            // before its frame.
            arguments << QStringLiteral("-d") << QString::number(milliseconds) << QStringLiteral("-lossless") << frame;
        }
        const QString output = path(name + QStringLiteral(".webp"));
        arguments << QStringLiteral("-o") << output;
        // A function that returns a value cannot use the fatal ASSERT macros. The path is
        // therefore returned even after a failure, which is recorded here and fails the test.
        EXPECT_EQ(runProgram(QStringLiteral("img2webp"), arguments).exitCode, 0);
        return output;
    }

    // GoogleTest makes a new fixture for each test, so the folder and all inputs in it go when the
    // test ends and no test sees the files of another.
    QTemporaryDir m_folder;
};

// The seconds an animated WebP shows its frames, as webpmux lists them.
double webpDuration(const QString& path)
{
    const RunResult info = runProgram(QStringLiteral("webpmux"), {QStringLiteral("-info"), path});
    // A frame line starts with its number and a colon; five columns (width, height, alpha and the
    // two offsets) are skipped and the sixth, the duration, is captured. From "1: 96 64 no 0 0 400
    // none" it takes 400. The multiline option lets ^ match at every line and not just at the
    // start of the text.
    static const QRegularExpression frameLine(QStringLiteral("^\\s*\\d+:(?:\\s+\\S+){5}\\s+(\\d+)\\s"),
                                              QRegularExpression::MultilineOption);
    double milliseconds = 0;
    // Four frames of 400 add up to 1600, returned as 1.6. Output without frame lines, as from a
    // still picture or a failed webpmux, gives 0 and so misses any expected duration.
    for (auto match = frameLine.globalMatch(info.standardOutput); match.hasNext();)
        milliseconds += match.next().captured(1).toDouble();
    return milliseconds / 1000.0;
}

// The work folders of a run below its runtime folder that hold anything.
QStringList leftovers(const QString& runtimeFolder)
{
    QStringList found;
    // Lists files at any depth, hidden ones included. A folder that is left but empty does not
    // count as a leftover.
    QDirIterator files(runtimeFolder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        // Lock files are no work files, so one that outlives its run is let pass.
        if (!file.endsWith(QLatin1String(".lock")))
            found.append(file);
    }
    return found;
}

// What qpdf's JSON says of a document.
QJsonObject qpdfJSON(const QString& path)
{
    // Naming the keys limits the JSON to the form and the outline, the two parts the PDF test
    // compares.
    const RunResult result = runProgram(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), QStringLiteral("--json-key=acroform"),
                                                                 QStringLiteral("--json-key=outlines"), path});
    // Text that does not parse gives an empty object. Its arrays then have size 0, so the callers'
    // size checks fail instead of reading made-up values.
    return QJsonDocument::fromJson(result.standardOutput.toUtf8()).object();
}

// A one-page PDF with a form of one text field and an outline of the
// titles, written by hand and given its cross-reference table by qpdf.
QString makeFormPDF(const QString& path, const QStringList& titles)
{
    QByteArray objects;
    objects += "1 0 obj << /Type /Catalog /Pages 2 0 R /AcroForm 5 0 R /Outlines 6 0 R >> endobj\n";
    objects += "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n";
    objects += "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [4 0 R] >> endobj\n";
    // Field and widget are one object here: the page lists it under /Annots and the form under
    // /Fields, both as 4 0 R.
    objects += "4 0 obj << /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (filled) /Rect [20 150 180 180] /P 3 0 R "
               "/DA (/Helv 12 Tf 0 g) >> endobj\n";
    objects += "5 0 obj << /Fields [4 0 R] /DA (/Helv 12 Tf 0 g) /DR << /Font << /Helv << /Type /Font /Subtype /Type1 "
               "/BaseFont /Helvetica >> >> >> >> endobj\n";
    // Objects 1 to 6 are fixed, so the outline entries start at 7; seven titles take the numbers 7
    // to 13. At least one title is needed, or /First would point to an object that is not written.
    const int first = 7;
    const int last = first + int(titles.size()) - 1;
    objects += "6 0 obj << /Type /Outlines /First " + QByteArray::number(first) + " 0 R /Last " + QByteArray::number(last)
               + " 0 R /Count " + QByteArray::number(titles.size()) + " >> endobj\n";
    // The entries form a doubly linked list through /Prev and /Next. Of 7 to 13, entry 8 points
    // back to 7 and on to 9, while 7 has no /Prev and 13 no /Next.
    for (int index = 0; index < titles.size(); ++index) {
        const int number = first + index;
        // The title goes between the parentheses unescaped, so it has to be Latin-1 text without
        // parentheses or backslashes.
        QByteArray entry = QByteArray::number(number) + " 0 obj << /Title (" + titles.at(index).toLatin1()
                           + ") /Parent 6 0 R /Dest [3 0 R /Fit]";
        if (number > first)
            entry += " /Prev " + QByteArray::number(number - 1) + " 0 R";
        if (number < last)
            entry += " /Next " + QByteArray::number(number + 1) + " 0 R";
        objects += entry + " >> endobj\n";
    }
    const QString raw = path + QStringLiteral(".raw");
    // /Size is the highest object number plus one, 14 for seven titles. No cross-reference table
    // is written, so qpdf has to rebuild it by scanning for the objects.
    writeFile(raw, "%PDF-1.7\n" + objects + "trailer << /Size " + QByteArray::number(last + 1)
                       + " /Root 1 0 R >>\n%%EOF\n");
    // Rebuilding the table makes qpdf warn, and it would then exit with a code other than 0. The
    // option turns warnings alone into success, while real errors still fail.
    EXPECT_EQ(runProgram(QStringLiteral("qpdf"), {QStringLiteral("--warning-exit-0"), raw, path}).exitCode, 0);
    QFile::remove(raw);
    return path;
}

} // namespace

// An animated WebP keeps its frames' timing in every output: four frames of
// 400 ms last 1.6 s, 25 frames of 40 ms one second.
TEST_F(TalvoRealWorldInput, AnimatedWebPKeepsItsFrameTiming)
{
    // The name given here is the one by which the cases and the command line below pick the
    // preset.
    const AddedPreset webpAnimation(PresetClass::of<WebPAnimation::Preset>(), QStringLiteral("WebP Animation for the Test"));
    ASSERT_TRUE(webpAnimation.isAdded());
    // The slow clip exposes lost timing: played at 25 frames a second, its four frames would last
    // 0.16 s instead of 1.6 s. The quick clip's 40 ms is exactly that rate.
    const QString slow = animatedWebP(QStringLiteral("slow"), 4, 400);
    const QString quick = animatedWebP(QStringLiteral("quick"), 25, 40);
    const struct
    {
        QString input;
        QString preset;
        double seconds;
    } cases[] = {
        {slow, QStringLiteral("GIF Animation"), 1.6},
        {slow, QStringLiteral("MP4"), 1.6},
        {slow, QStringLiteral("WebP Animation for the Test"), 1.6},
        {quick, QStringLiteral("GIF Animation"), 1.0},
        {quick, QStringLiteral("MP4"), 1.0},
    };
    for (const auto& entry : cases) {
        const std::string name = QFileInfo(entry.input).fileName().toStdString() + " to " + entry.preset.toStdString();
        const RunResult result = convert(entry.preset, {entry.input});
        ASSERT_EQ(result.exitCode, 0) << name << ": " << result.standardError.toStdString();
        ASSERT_EQ(result.outputLines().size(), 1) << name;
        const QString output = result.outputLines().constFirst();
        // A WebP output is measured by adding up its frame durations; the other formats by the
        // duration probe reports.
        const double seconds = QFileInfo(output).suffix() == QLatin1String("webp") ? webpDuration(output)
                                                                                   : probe(output).duration;
        EXPECT_NEAR(seconds, entry.seconds, 0.1) << name;
        // Three cases share slow.webp and two share quick.webp, so each output goes before the
        // next case runs.
        QFile::remove(output);
    }
}

// The frames an animated WebP is split into go when its conversion ends,
// whatever the end: a finished conversion, a failed one, a cancelled run.
TEST_F(TalvoRealWorldInput, NoFramesOfAnAnimatedWebPStayBehind)
{
    const AddedPreset avif(PresetClass::of<AVIFAnimation::Preset>(), QStringLiteral("AVIF Animation for the Test"));
    const AddedPreset hls(PresetClass::of<HLSStreamPreset>(), QStringLiteral("HLS Stream for the Test"));
    ASSERT_TRUE(avif.isAdded() && hls.isAdded());
    const QString webp = animatedWebP(QStringLiteral("moving"), 6, 100);
    // A folder apart from m_folder, which holds the inputs; otherwise leftovers would count those
    // as well.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // The rest of the environment is kept, so the run still finds its tools; only the runtime
    // folder is moved to where the test can look.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());

    const RunResult finished = convert(QStringLiteral("GIF Animation"), {webp}, environment);
    EXPECT_EQ(finished.exitCode, 0) << finished.standardError.toStdString();
    EXPECT_EQ(leftovers(runtime.path()), QStringList());

    // Smaller than every rendition of a stream: the conversion fails.
    const RunResult failed = convert(QStringLiteral("HLS Stream for the Test"), {webp}, environment);
    // Proves that the run took the failing path. Had it succeeded, the check after it would merely
    // repeat the finished case.
    EXPECT_EQ(failed.exitCode, 1) << failed.standardError.toStdString();
    EXPECT_EQ(leftovers(runtime.path()), QStringList());

    // Cancelled while it converts: twelve seconds of animation to AVIF.
    const QString long_ = path(QStringLiteral("long.webp"));
    // 300 frames of a moving picture, enough work for the signal to arrive while the conversion is
    // under way.
    ASSERT_TRUE(runFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("testsrc=size=640x360:rate=25:duration=12"), QStringLiteral("-c:v"),
                           QStringLiteral("libwebp_anim"), QStringLiteral("-loop"), QStringLiteral("0"),
                           QStringLiteral("-q:v"), QStringLiteral("20"), long_}));
    // A QProcess is used directly because the signal has to reach a run that is still alive, while
    // runProgram hands back its result with an exit code.
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(talvoPath(), {QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("AVIF Animation for the Test"),
                                long_});
    ASSERT_TRUE(process.waitForStarted(10000));
    // SVT-AV1 takes the frames in bursts, so the run may go from 0% to its
    // end within one report: the first running line is the moment to stop it.
    const QRegularExpression running(QStringLiteral("long\\.webp: [0-9]+%\n"));
    // The pattern asks for digits, a percent sign and the line's end, so "long.webp: 0%" matches
    // but a line with another state does not.
    const QByteArray errors = waitForErrorLine(process, running);
    ASSERT_TRUE(QString::fromUtf8(errors).contains(running)) << errors.toStdString();
    signalProcess(process, SIGTERM);
    ASSERT_TRUE(process.waitForFinished(60000));
    // 128 + 15 = 143 is an exit code the program returns itself after handling the signal. A
    // process killed outright by SIGTERM would have no valid exit code in QProcess.
    EXPECT_EQ(process.exitCode(), 128 + SIGTERM);
    EXPECT_EQ(leftovers(runtime.path()), QStringList());
}

// HLS takes sources of any bit depth, chroma and colour model: each
// rendition is 8-bit 4:2:0, and the playlist plays.
TEST_F(TalvoRealWorldInput, HLSStreamsTakeAnySource)
{
    const AddedPreset hls(PresetClass::of<HLSStreamPreset>(), QStringLiteral("HLS Stream for the Test"));
    ASSERT_TRUE(hls.isAdded());
    // Each source departs from 8-bit 4:2:0 in another way: ten bits a sample, full chroma, RGB in
    // place of YUV.
    const struct
    {
        const char* name;
        QStringList encoding;
    } cases[] = {
        {"hevc10.mp4", {QStringLiteral("-c:v"), QStringLiteral("libx265"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p10le"),
                        QStringLiteral("-x265-params"), QStringLiteral("log-level=error"), QStringLiteral("-tag:v"), QStringLiteral("hvc1")}},
        {"chroma444.mp4", {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv444p")}},
        {"rgb.mkv", {QStringLiteral("-c:v"), QStringLiteral("libx264rgb"), QStringLiteral("-pix_fmt"), QStringLiteral("bgr24")}},
    };
    for (const auto& entry : cases) {
        const QString input = path(QString::fromLatin1(entry.name));
        // ffmpeg applies options to the next file named, so the encoding stands after both inputs
        // and right before the output. The picture is 240 lines high, which is what the 240p
        // rendition read below needs.
        ASSERT_TRUE(runFFmpeg(QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                          QStringLiteral("testsrc=size=320x240:rate=25:duration=2"), QStringLiteral("-f"),
                                          QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=2"),
                                          QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest")}
                              + entry.encoding + QStringList{input}))
            << entry.name;
        const RunResult result = convert(QStringLiteral("HLS Stream for the Test"), {input});
        ASSERT_EQ(result.exitCode, 0) << entry.name << ": " << result.standardError.toStdString();
        ASSERT_EQ(result.outputLines().size(), 1) << entry.name;
        // For this preset the printed path is a folder, with the master playlist at its top and a
        // subfolder for a rendition.
        const QString master = result.outputLines().constFirst() + QStringLiteral("/master.m3u8");
        ASSERT_TRUE(QFileInfo(master).isFile()) << entry.name;
        // Decoding everything to the null output follows the playlists to their segments, which
        // the check that the master file exists cannot do.
        const RunResult played = runProgram(QStringLiteral("ffmpeg"), {QStringLiteral("-nostdin"), QStringLiteral("-v"),
                                                                      QStringLiteral("error"), QStringLiteral("-i"), master,
                                                                      QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
        EXPECT_EQ(played.exitCode, 0) << entry.name << ": " << played.standardError.toStdString();
        const QJsonArray streams = probeStreams(result.outputLines().constFirst() + QStringLiteral("/240p/240p.m3u8"));
        ASSERT_FALSE(streams.isEmpty()) << entry.name;
        // Without this flag a rendition holding just audio would pass, since the loop would skip
        // each stream and compare nothing.
        bool sawVideo = false;
        for (const QJsonValue& stream : streams) {
            if (stream.toObject().value(QStringLiteral("codec_type")).toString() != QLatin1String("video"))
                continue;
            sawVideo = true;
            // The name states depth and chroma together: a 10-bit rendition would read
            // yuv420p10le, one with full chroma yuv444p.
            EXPECT_EQ(stream.toObject().value(QStringLiteral("pix_fmt")).toString(), QStringLiteral("yuv420p")) << entry.name;
        }
        EXPECT_TRUE(sawVideo) << entry.name;
    }
}

// Texts are read in the encoding their bytes show before any guess: UTF-16
// without a byte-order mark by its NUL bytes, a UTF-8 text with a stray byte
// as UTF-8 (the stray byte marked), and a program named as a text is
// refused as no text.
TEST_F(TalvoRealWorldInput, TextEncodingsAreNotGuessedIntoMojibake)
{
    const QString text = QStringLiteral("Grüße aus Köln und überall.\n");
    QByteArray utf16;
    // Writes the low byte first, so G becomes 47 00 and ü becomes FC 00. All characters of the
    // text lie below U+0100, so every second byte is NUL, the trait the encoding is to be told by.
    for (const QChar character : text)
        utf16 += char(character.unicode() & 0xFF) + QByteArray(1, char(character.unicode() >> 8));
    // The first six characters are "Grüße " with its space. E9 opens a three-byte sequence in
    // UTF-8, but the "a" after it cannot continue one, so this single byte is invalid and one
    // replacement character is expected in its place.
    const QByteArray stray = text.left(6).toUtf8() + '\xE9' + text.mid(6).toUtf8();
    // A real executable gives bytes that are no text in any encoding; the first 8192 are enough.
    QFile program(QStringLiteral("/bin/true"));
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    const struct
    {
        QString name;
        QByteArray bytes;
        // The exact UTF-8 bytes the output must hold; without a value the file must be refused.
        std::optional<QByteArray> written;
    } cases[] = {
        {QStringLiteral("utf16.txt"), utf16, text.toUtf8()},
        {QStringLiteral("stray.txt"), stray, (text.left(6) + QChar(QChar::ReplacementCharacter) + text.mid(6)).toUtf8()},
        {QStringLiteral("program.txt"), program.read(8192), std::nullopt},
    };
    for (const auto& entry : cases) {
        const QString input = path(entry.name);
        writeFile(input, entry.bytes);
        const RunResult result = convert(QStringLiteral("Text Encoding"), {input});
        const std::string name = entry.name.toStdString();
        if (entry.written) {
            ASSERT_EQ(result.exitCode, 0) << name << ": " << result.standardError.toStdString();
            ASSERT_EQ(result.outputLines().size(), 1) << name;
            EXPECT_EQ(fileContents(result.outputLines().constFirst()), *entry.written) << name;
            // Nothing was asked: the bytes told.
            EXPECT_FALSE(result.standardError.contains(QStringLiteral("read as"))) << name << result.standardError.toStdString();
            QFile::remove(result.outputLines().constFirst());
        } else {
            EXPECT_EQ(result.exitCode, 1) << name;
            EXPECT_TRUE(result.standardOutput.isEmpty()) << name;
            // The message is spelled out for program.txt, the one case that is refused; another
            // refused case would need its own name here.
            EXPECT_TRUE(result.standardError.contains(QStringLiteral("'program.txt' is not a text file")))
                << result.standardError.toStdString();
        }
        // Holds for both branches: a conversion, done or refused, leaves its source as it was. By
        // now the output is removed, so one written over the source would show here too.
        EXPECT_EQ(fileContents(input), entry.bytes) << name;
    }
}

// A PDF written anew keeps its form and its outline; a PDF behind a password
// says so; every page of a multi-page TIFF becomes a page.
TEST_F(TalvoRealWorldInput, PDFsKeepWhatTheyHold)
{
    const QStringList chapters{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three"), QStringLiteral("Four"),
                               QStringLiteral("Five"), QStringLiteral("Six"), QStringLiteral("Seven")};
    const QString form = makeFormPDF(path(QStringLiteral("form.pdf")), chapters);
    const QJsonObject before = qpdfJSON(form);
    // Confirms that the source holds seven outline entries and one field, so a loss found later
    // comes from the conversion and not from makeFormPDF.
    ASSERT_EQ(before.value(QStringLiteral("outlines")).toArray().size(), 7);
    ASSERT_EQ(before.value(QStringLiteral("acroform")).toObject().value(QStringLiteral("fields")).toArray().size(), 1);

    const RunResult rewritten = convert(QStringLiteral("PDF"), {form});
    ASSERT_EQ(rewritten.exitCode, 0) << rewritten.standardError.toStdString();
    ASSERT_EQ(rewritten.outputLines().size(), 1);
    const QJsonObject after = qpdfJSON(rewritten.outputLines().constFirst());
    const QJsonArray outlines = after.value(QStringLiteral("outlines")).toArray();
    ASSERT_EQ(outlines.size(), 7);
    // The last title shows that the entries kept their order and text, which the count alone would
    // not.
    EXPECT_EQ(outlines.at(6).toObject().value(QStringLiteral("title")).toString(), QStringLiteral("Seven"));
    const QJsonArray fields = after.value(QStringLiteral("acroform")).toObject().value(QStringLiteral("fields")).toArray();
    ASSERT_EQ(fields.size(), 1);
    EXPECT_EQ(fields.at(0).toObject().value(QStringLiteral("fullname")).toString(), QStringLiteral("name"));

    const QString locked = path(QStringLiteral("locked.pdf"));
    // A password is set for opening as well as for the owner, so the pages cannot be read without
    // one. The double dash ends the encryption options; the input and output follow it.
    ASSERT_EQ(runProgram(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QStringLiteral("user"), QStringLiteral("owner"),
                                                  QStringLiteral("256"), QStringLiteral("--"), form, locked})
                  .exitCode,
              0);
    const RunResult refused = convert(QStringLiteral("PDF"), {locked});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.standardOutput.isEmpty());
    EXPECT_TRUE(refused.standardError.contains(QStringLiteral("'locked.pdf' is protected by a password")))
        << refused.standardError.toStdString();

    QStringList strip;
    for (const char* colour : {"red", "green", "blue"}) {
        const QString page = path(QString::fromLatin1(colour) + QStringLiteral(".png"));
        ASSERT_TRUE(runFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("color=c=%1:size=160x120").arg(QLatin1String(colour)),
                               QStringLiteral("-frames:v"), QStringLiteral("1"), page}));
        strip.append(page);
    }
    const QString joined = path(QStringLiteral("joined.v"));
    const QString scan = path(QStringLiteral("scan.tif"));
    // vips takes the list of pictures as one argument split at spaces, so no path may hold a
    // space. One picture across stacks the three into a strip of 160 by 360.
    ASSERT_EQ(runProgram(QStringLiteral("vips"), {QStringLiteral("arrayjoin"), strip.join(u' '), joined, QStringLiteral("--across"),
                                                  QStringLiteral("1")})
                  .exitCode,
              0);
    // The strip is cut into pages 120 lines high: 360 / 120 = 3 pages in one TIFF.
    ASSERT_EQ(runProgram(QStringLiteral("vips"), {QStringLiteral("tiffsave"), joined, scan, QStringLiteral("--page-height"),
                                                  QStringLiteral("120")})
                  .exitCode,
              0);
    const RunResult pages = convert(QStringLiteral("PDF"), {scan});
    ASSERT_EQ(pages.exitCode, 0) << pages.standardError.toStdString();
    ASSERT_EQ(pages.outputLines().size(), 1);
    const RunResult counted = runProgram(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), pages.outputLines().constFirst()});
    // qpdf prints the number with a line break, so the text is trimmed before it is compared. A
    // conversion that took the first page alone would give 1.
    EXPECT_EQ(counted.standardOutput.trimmed(), QStringLiteral("3"));
}
