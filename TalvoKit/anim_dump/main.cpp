// anim_dump -folder <folder> [-prefix <prefix>] <file.webp>...
//
// Writes every frame of each animated WebP file, composed onto the full
// canvas, as <folder>/<prefix><index>.png, the index counted from 0 and
// written with at least four digits ("dump_0000.png"). Exits 0 when every
// file was dumped, 1 on any failure (an unreadable or invalid file, a frame
// that cannot be written), 2 on a wrong command line.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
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
    std::fprintf(stderr, "Usage: anim_dump -folder <folder> [-prefix <prefix>] <file.webp>...\n");
    return 2;
}

bool dump(const QString& path, const QString& folder, const QString& prefix)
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
        ++index;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QString folder = QStringLiteral(".");
    QString prefix = QStringLiteral("dump_");
    QStringList files;
    for (int index = 1; index < argc; ++index) {
        const QString argument = QString::fromLocal8Bit(argv[index]);
        if (argument == QLatin1String("-folder") || argument == QLatin1String("-prefix")) {
            if (index + 1 >= argc)
                return usage();
            (argument == QLatin1String("-folder") ? folder : prefix) = QString::fromLocal8Bit(argv[++index]);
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
    for (const auto& path : files) {
        if (!dump(path, folder, prefix))
            return 1;
    }
    return 0;
}
