/*
 * Builds small sample media on demand in one temporary folder and hands out their paths. A request
 * first looks for an existing file; otherwise the PDF and SVG are written directly, while the
 * other names become FFmpeg argument lists, run as a coroutine and awaited to the end. Making one
 * fixture can write subtitle sources beside it or request another fixture. Failures are reported
 * through GoogleTest inside the helpers, not through the returned path.
 */
#include "MediaFixtures.h"

#include "HVCore/tests/AwaitTask.h"
#include "Spawnery/FFmpegTask.h"

#include <QDataStream>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace MediaFixtures {

namespace {

QTemporaryDir& directory()
{
    static QTemporaryDir instance;
    return instance;
}

// Takes the list by value so that the coroutine frame owns it while the task is suspended. The
// output kept is standard error, where FFmpeg prints the stream report that streamLines parses.
QCoro::Task<Spawnery::TaskResult> run(QStringList arguments)
{
    FFmpegTask task(arguments, Spawnery::OutputSet::error);
    task.setSuppressLogging(true);
    co_return co_await task.run({});
}

// ASSERT_TRUE needs a void function and leaves just this one, so the caller goes on after a failed
// open. The QFile destructor closes the file, so its contents are on disk before FFmpeg reads
// them.
void writeFile(const QString& filePath, const QByteArray& contents)
{
    QFile file(filePath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// A VobSub pair (index text and one MPEG program-stream pack with a tiny
// subpicture), from which FFmpeg copies a dvd_subtitle stream.
void writeVobSub(const QString& base)
{
    // Spreads a 33-bit time stamp over five bytes, setting the lowest bit of the first, third and
    // fifth as a marker. 90000 ticks of the 90 kHz clock, one second, become 21 00 05 BF 21.
    const auto pts = [](quint64 value) {
        QByteArray bytes;
        bytes.append(char(0x21 | ((value >> 29) & 0x0E)));
        bytes.append(char((value >> 22) & 0xFF));
        bytes.append(char(0x01 | ((value >> 14) & 0xFE)));
        bytes.append(char((value >> 7) & 0xFF));
        bytes.append(char(0x01 | ((value << 1) & 0xFE)));
        return bytes;
    };
    const QByteArray packHeader = QByteArray::fromHex("000001ba4400040004010189c3f8");
    const QByteArray runLengths = QByteArray::fromHex("0000");
    // Counted from the packet's start: two bytes of size, two of offset and two of run lengths
    // give 6. The control block names this same offset as its successor, which marks it as the
    // last. Its own 6 bytes bring the packet size to 12.
    const quint16 controlOffset = quint16(4 + runLengths.size());
    QByteArray control;
    control.append(char(0)).append(char(0)).append(char(controlOffset >> 8)).append(char(controlOffset & 0xFF));
    control.append(char(0x01)).append(char(0xFF));
    const quint16 spuSize = quint16(4 + runLengths.size() + control.size());
    QByteArray spu;
    spu.append(char(spuSize >> 8)).append(char(spuSize & 0xFF));
    spu.append(char(controlOffset >> 8)).append(char(controlOffset & 0xFF));
    spu += runLengths + control;
    const QByteArray payload = QByteArray(1, char(0x20)) + spu;
    const QByteArray pesHeader = QByteArray::fromHex("818005") + pts(90000);
    // Counts what follows the length field: 8 header bytes and 13 of payload make 21.
    const quint16 pesLength = quint16(pesHeader.size() + payload.size());
    QByteArray pes = QByteArray::fromHex("000001bd");
    pes.append(char(pesLength >> 8)).append(char(pesLength & 0xFF));
    pes += pesHeader + payload;
    QByteArray sub = packHeader + pes;
    // Pads to a 2048-byte boundary: the 41 bytes so far take 2007 more.
    sub.append(QByteArray(2048 - sub.size() % 2048, char(0xFF)));
    writeFile(base + QStringLiteral(".sub"), sub);
    // The index must agree with the pack: its time of one second matches the 90000 ticks, and
    // position 0 is where the pack starts.
    writeFile(base + QStringLiteral(".idx"),
              "# VobSub index file, v7 (do not modify this line!)\nsize: 720x480\n"
              "palette: 000000, 828282, 828282, 828282, 828282, 828282, 828282, ffffff, 828282, bababa, 828282, "
              "828282, 828282, 828282, 828282, 828282\nid: es, index: 0\ntimestamp: 00:00:01:000, filepos: 000000000\n");
}

QStringList lavfi(const QString& graph)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), graph};
}

QStringList recipe(const QString& name, const QString& output)
{
    const QString video = QStringLiteral("testsrc=d=1:s=320x240:r=25");
    const QString sine = QStringLiteral("sine=d=1");
    QStringList arguments = {QStringLiteral("-hide_banner"), QStringLiteral("-y")};
    const auto add = [&](const QStringList& more) { arguments += more; };
    if (name == u"mono.m4a") {
        add(lavfi(sine));
        add({"-ac", "1", "-c:a", "aac"});
    } else if (name == u"h264.mp4") {
        add(lavfi(video) + lavfi(sine));
        add({"-ac", "2", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-metadata:s:a:0", "language=eng"});
    } else if (name == u"hevc.mkv") {
        add(lavfi(QStringLiteral("testsrc=d=1:s=320x240:r=30000/1001")) + lavfi(sine));
        add({"-ac", "6", "-c:v", "libx265", "-x265-params", "log-level=none", "-pix_fmt", "yuv420p", "-c:a", "ac3",
             "-metadata:s:a:0", "language=fre"});
    } else if (name == u"vp9.webm") {
        add(lavfi(QStringLiteral("testsrc=d=1:s=320x240:r=24")) + lavfi(sine));
        add({"-ac", "8", "-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p", "-c:a", "libopus", "-mapping_family", "1"});
    } else if (name == u"s71.wav") {
        add(lavfi(sine));
        add({"-ac", "8", "-c:a", "pcm_s24le"});
    } else if (name == u"cover.mp3") {
        // Calls back into path, which makes the picture first if it is missing. The recursion ends
        // there, as the picture's recipe uses a generated source.
        add(lavfi(sine) + QStringList{"-i", path(QStringLiteral("picture.png"))});
        add({"-map", "0", "-map", "1", "-c:a", "libmp3lame", "-c:v", "mjpeg", "-disposition:v", "attached_pic"});
    } else if (name == u"subrip.mkv" || name == u"movtext.mp4") {
        const QString subtitles = folder() + QStringLiteral("/text.srt");
        writeFile(subtitles, "1\n00:00:00,000 --> 00:00:00,900\nHello\n");
        add(lavfi(video) + QStringList{"-i", subtitles});
        if (name == u"subrip.mkv")
            add({"-c:v", "libx264", "-c:s", "srt", "-metadata:s:s:0", "language=eng", "-disposition:s:0", "default"});
        else
            add({"-c:v", "libx264", "-c:s", "mov_text", "-metadata:s:s:0", "language=ger", "-disposition:s:0",
                 "default+captions"});
    } else if (name == u"dvdsub.mkv") {
        const QString base = folder() + QStringLiteral("/pictures");
        writeVobSub(base);
        // FFmpeg opens the .idx and finds the .sub by the shared base name. Two seconds of video
        // leave room for the subtitle at one second.
        add(lavfi(QStringLiteral("testsrc=d=2:s=320x240:r=25")) + QStringList{"-i", base + QStringLiteral(".idx")});
        add({"-map", "0", "-map", "1", "-c:v", "libx264", "-c:s", "copy", "-metadata:s:s:0", "language=spa"});
    } else if (name == u"anamorphic.mp4") {
        add(lavfi(QStringLiteral("testsrc=d=1:s=720x480:r=24000/1001")));
        // Pixels 32/27 as wide as they are high make 720x480 display as 16:9: 720 * 32 / 27 is
        // about 853.
        add({"-vf", "setsar=32/27", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-b:v", "500k"});
    } else if (name == u"picture.png") {
        add(lavfi(QStringLiteral("testsrc=d=1:s=64x48")));
        add({"-frames:v", "1"});
    } else {
        return {};
    }
    arguments << output;
    return arguments;
}

} // namespace

QString folder()
{
    return directory().path();
}

int runFFmpeg(const QStringList& arguments, QString* errorOutput)
{
    const TaskOutcome<Spawnery::TaskResult> outcome = awaitTask(run(arguments), 120000);
    // Without a result there is no exit status, so -1 stands for it and errorOutput keeps its old
    // contents.
    if (!outcome.value)
        return -1;
    if (errorOutput != nullptr)
        *errorOutput = outcome.value->output;
    return outcome.value->terminationStatus;
}

QString path(const QString& name)
{
    const QString filePath = folder() + u'/' + name;
    if (QFile::exists(filePath))
        return filePath;
    if (name == u"document.pdf") {
        // Two pages: 200 by 100 and 300 by 400 points.
        QByteArray pdf = "%PDF-1.4\n";
        // The cross-reference table needs the byte position of each object, so it is noted just
        // before the object is appended. The first is 9, the length of the header line.
        QList<qsizetype> offsets;
        const QList<QByteArray> objects = {
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >>",
        };
        for (qsizetype index = 0; index < objects.size(); ++index) {
            offsets << pdf.size();
            pdf += QByteArray::number(index + 1) + " 0 obj\n" + objects.at(index) + "\nendobj\n";
        }
        const qsizetype xref = pdf.size();
        // The count is 5 for four objects because entry 0 heads the free list. Entries must be
        // exactly 20 bytes long, hence the ten padded digits and the space before the newline.
        pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
        for (qsizetype offset : offsets)
            pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
               + QByteArray::number(xref) + "\n%%EOF\n";
        writeFile(filePath, pdf);
        return filePath;
    }
    if (name == u"drawing.svg") {
        writeFile(filePath, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"120\" height=\"80\" viewBox=\"0 0 120 80\">"
                            "<rect width=\"120\" height=\"80\" fill=\"#36c\"/></svg>");
        return filePath;
    }
    const QStringList arguments = recipe(name, filePath);
    // These checks don't stop the function, since a fatal one can't be used where a value is
    // returned. The caller gets the path even when making the file failed.
    EXPECT_FALSE(arguments.isEmpty()) << name.toStdString();
    QString errors;
    EXPECT_EQ(runFFmpeg(arguments, &errors), 0) << errors.toStdString();
    return filePath;
}

QStringList streamLines(const QString& name)
{
    QString output;
    // With an input but no output FFmpeg lists the streams and then exits with an error, so the
    // status is ignored here. If the run gives no result, the output stays empty and so does the
    // list.
    runFFmpeg({QStringLiteral("-hide_banner"), QStringLiteral("-i"), path(name)}, &output);
    QStringList lines;
    for (const QString& line : output.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QStringLiteral("Stream #")))
            lines << trimmed;
    }
    return lines;
}

} // namespace MediaFixtures
