/*
 * Supplies separate pieces of a video command line: filter graphs for stitching and letterboxing,
 * a file check, an error text, and helpers that edit a finished argument list. The pieces meet in
 * the label [v]: stitchingFilterGraph names its video output so, and applyVideoFilterChain hangs
 * further filters on that label. The extract functions take options out of a list so that their
 * values can be merged and added again once.
 */
#include "TalvoKit/Arguments/VideoArgumentPieces.h"

#include "TalvoKit/Bundle+TalvoKit.h"

#include "HVCore/Localization/Localized.h"

#include <QFile>
#include <QFileInfo>

namespace VideoArgumentPieces {

ArgumentBuilderError frameTooSmallError(const QString& fileName, const Resolution& size, qint64 multiple)
{
    return ArgumentBuilderError(Localized(QStringLiteral("The picture of '%@' is %i×%i pixels: too small for this "
                                                         "preset's video encoder, which needs at least %i×%i."),
                                          QVariantList{fileName, int(size.width()), int(size.height()), int(multiple), int(multiple)},
                                          HV::Bundle::talvoKit()));
}

bool isQuickTimeReferenceMovie(const QString& path)
{
    const QFileInfo info(path);
    // The suffix and size are tested before opening, so a large movie is never read into memory.
    if (info.suffix().toLower() != u"mov" || info.size() >= 1'000'000)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // Six bytes are compared from offset 4, hence the minimum of 10; the first four are ignored.
    return bytes.size() >= 10 && bytes.mid(4, 6) == QByteArray::fromHex("667479707174");
}

QString stitchingFilterGraph(const QList<Resolution>& inputs, const Resolution& target, bool withAudio)
{
    QString scaleText;
    QString concatInputs;
    // Counts scaled inputs only, so [v1] may belong to input 0 or to a later one; the input's own
    // number is index.
    int scaled = 1;
    for (qsizetype index = 0; index < inputs.size(); ++index) {
        const Resolution& resolution = inputs[index];
        // An input already at the target size goes straight into concat without a scale step.
        if (resolution == target) {
            concatInputs += QStringLiteral("[%1:v:0] ").arg(index);
        } else {
            const Resolution fitted = resolution.fitting(target, true);
            scaleText += QStringLiteral("[%1:v]scale=width=%2:height=%3").arg(index).arg(fitted.width()).arg(fitted.height());
            // Bars are added from a gap of 2 pixels on. With a 1920×1080 target, a picture fitted
            // to 1440×1080 gets pad=1920:1080:240:0, which centres it.
            if (qAbs(target.width() - fitted.width()) >= 2 || qAbs(target.height() - fitted.height()) >= 2)
                scaleText += QStringLiteral(", pad=%1:%2:%3:%4")
                                 .arg(target.width())
                                 .arg(target.height())
                                 .arg((target.width() - fitted.width()) / 2)
                                 .arg((target.height() - fitted.height()) / 2);
            scaleText += QStringLiteral("[v%1]; ").arg(scaled);
            concatInputs += QStringLiteral("[v%1] ").arg(scaled);
            ++scaled;
        }
        // concat expects each segment's video followed by its audio, so both pads are added in the
        // same pass.
        if (withAudio)
            concatInputs += QStringLiteral("[%1:a:0] ").arg(index);
    }
    QString graph = scaleText + concatInputs + QStringLiteral("concat=n=%1:v=1").arg(inputs.size());
    if (withAudio)
        graph += QStringLiteral(":a=1");
    // unsafe=1 lets concat accept segments whose sizes still differ, such as those left unpadded
    // above.
    graph += QStringLiteral(":unsafe=1 [v]");
    if (withAudio)
        graph += QStringLiteral(" [a]");
    return graph;
}

QString letterBoxFilter(const ResolutionScaling& scaling)
{
    const QString width = QString::number(scaling.width());
    const QString height = QString::number(scaling.height());
    // scale fits the picture inside the box, pad centres it there and fills the rest with the
    // colour, and setsar=1 declares square pixels.
    return QStringLiteral("scale=") + width + u':' + height + QStringLiteral(":force_original_aspect_ratio=decrease,pad=") +
           width + u':' + height + QStringLiteral(":(ow-iw)/2:(oh-ih)/2:") + scaling.letterBoxColor().hexString() +
           QStringLiteral(",setsar=1");
}

namespace {

// Changes the caller's list in place and returns the removed values in their old order.
QStringList extractPairs(QStringList& arguments, const QStringList& options)
{
    QStringList values;
    for (qsizetype index = 0; index < arguments.size();) {
        if (!options.contains(arguments[index])) {
            ++index;
            continue;
        }
        if (index + 1 < arguments.size()) {
            values.append(arguments[index + 1]);
            // The index stays put, because the next argument has moved into this position.
            arguments.remove(index, 2);
        } else {
            // An option at the very end has no value, so it is dropped and adds nothing to the
            // result.
            arguments.remove(index);
        }
    }
    return values;
}

} // namespace

QStringList extractMovflags(QStringList& arguments)
{
    return extractPairs(arguments, {QStringLiteral("-movflags")});
}

QStringList extractVideoFilters(QStringList& arguments)
{
    // Both spellings set the same filter, so their values are collected together, in the order
    // they appear.
    return extractPairs(arguments, {QStringLiteral("-vf"), QStringLiteral("-filter:v")});
}

void applyVideoFilterChain(QStringList& arguments, const QStringList& filters)
{
    if (filters.isEmpty())
        return;
    const QString chain = filters.join(u',');
    const qsizetype graph = arguments.indexOf(QStringLiteral("-filter_complex"));
    if (graph >= 0 && graph + 1 < arguments.size()) {
        // FFmpeg refuses a simple filter on a stream that comes out of a complex graph, so the
        // chain joins the graph: filters a and b add "; [v]a,b[v]". The graph must already end in
        // [v], and reusing the label keeps existing maps of [v] valid.
        arguments[graph + 1] += QStringLiteral("; [v]") + chain + QStringLiteral("[v]");
        return;
    }
    arguments << QStringLiteral("-vf") << chain;
}

} // namespace VideoArgumentPieces
