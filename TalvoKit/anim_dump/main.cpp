// anim_dump -folder <folder> [-prefix <prefix>] [-timing <list>] <file.webp>...
//
// Writes every frame of each animated WebP file, composed onto the full
// canvas, as <folder>/<prefix><index>.png, the index counted from 0 and
// written with at least four digits ("dump_0000.png"). With -timing it also
// writes a concat list for FFmpeg ("ffconcat version 1.0") that names each
// frame file, relative to the folder, with the time the frame is shown
// ("duration" in seconds; left out for a frame of no duration, which FFmpeg
// then shows for one frame of its default rate). Exits 0 when every file was
// dumped, 1 on any failure (an unreadable or invalid file, a frame or the
// list that cannot be written), 2 on a wrong command line.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <webp/demux.h>

#include <cstdio>
#include <memory>

namespace {

struct DecoderDeleter
{
    void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

int usage()
{
    std::fprintf(stderr, "Usage: anim_dump -folder <folder> [-prefix <prefix>] [-timing <list>] <file.webp>...\n");
    return 2;
}

// The concat list's line of a frame file shown for that many milliseconds.
QByteArray timingLines(const QString& name, int milliseconds)
{
    // A quote ends the quoted name, an escaped one stands for itself.
    QByteArray lines = "file '" + name.toUtf8().replace("'", "'\\''") + "'\n";
    if (milliseconds > 0)
        lines += "duration " + QByteArray::number(milliseconds / 1000.0, 'f', 3) + '\n';
    return lines;
}

// Dumps the frames; their lines of the concat list are added to timing.
bool dump(const QString& path, const QString& folder, const QString& prefix, QByteArray& timing)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "Cannot read %s\n", qPrintable(path));
        return false;
    }
    const QByteArray bytes = file.readAll();
    WebPData data{reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options))
        return false;
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    const std::unique_ptr<WebPAnimDecoder, DecoderDeleter> decoder(WebPAnimDecoderNew(&data, &options));
    if (!decoder) {
        std::fprintf(stderr, "%s is not a valid WebP file\n", qPrintable(path));
        return false;
    }
    WebPAnimInfo info;
    if (!WebPAnimDecoderGetInfo(decoder.get(), &info))
        return false;
    int index = 0;
    int previousTimestamp = 0;
    while (WebPAnimDecoderHasMoreFrames(decoder.get())) {
        uint8_t* pixels = nullptr;
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(decoder.get(), &pixels, &timestamp)) {
            std::fprintf(stderr, "Error decoding frame %d of %s\n", index, qPrintable(path));
            return false;
        }
        const QImage frame(pixels, int(info.canvas_width), int(info.canvas_height), int(info.canvas_width) * 4,
                           QImage::Format_RGBA8888);
        const QString name = QStringLiteral("%1%2.png").arg(prefix).arg(index, 4, 10, QLatin1Char('0'));
        const QString target = QDir(folder).filePath(name);
        if (!frame.save(target, "PNG")) {
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(target));
            return false;
        }
        std::printf("%s\n", qPrintable(target));
        // The decoder gives each frame's end: its duration is the step.
        timing += timingLines(name, timestamp - previousTimestamp);
        previousTimestamp = timestamp;
        ++index;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QString folder = QStringLiteral(".");
    QString prefix = QStringLiteral("dump_");
    QString timingPath;
    QStringList files;
    for (int index = 1; index < argc; ++index) {
        const QString argument = QString::fromLocal8Bit(argv[index]);
        if (argument == QLatin1String("-folder") || argument == QLatin1String("-prefix")
            || argument == QLatin1String("-timing")) {
            if (index + 1 >= argc)
                return usage();
            QString& value = argument == QLatin1String("-folder")   ? folder
                             : argument == QLatin1String("-prefix") ? prefix
                                                                    : timingPath;
            value = QString::fromLocal8Bit(argv[++index]);
        } else if (argument == QLatin1String("--")) {
            for (++index; index < argc; ++index)
                files.append(QString::fromLocal8Bit(argv[index]));
        } else if (argument.startsWith(QLatin1Char('-'))) {
            return usage();
        } else {
            files.append(argument);
        }
    }
    if (files.isEmpty())
        return usage();
    QByteArray timing = "ffconcat version 1.0\n";
    for (const auto& path : files) {
        if (!dump(path, folder, prefix, timing))
            return 1;
    }
    if (!timingPath.isEmpty()) {
        QSaveFile list(timingPath);
        if (!list.open(QIODevice::WriteOnly) || list.write(timing) != timing.size() || !list.commit()) {
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(timingPath));
            return 1;
        }
    }
    return 0;
}
