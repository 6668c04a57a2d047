#pragma once

#include "TalvoKit/Arguments/ArgumentBuilder.h"
#include "TalvoKit/Values/Resolution.h"
#include "TalvoKit/Values/ResolutionScaling.h"

#include <QList>
#include <QString>
#include <QStringList>

// Self-contained pieces of a video command line.
namespace VideoArgumentPieces {

// The error of a picture that the encoder cannot take: a frame that the
// format's size rule (a multiple of `multiple` pixels) leaves empty.
ArgumentBuilderError frameTooSmallError(const QString& fileName, const Resolution& size, qint64 multiple);

// Whether the file is a small QuickTime reference movie: extension "mov"
// (any case), below 1,000,000 bytes, readable, at least 10 bytes, and bytes
// 4 to 9 read "ftypqt". An unreadable file is none.
bool isQuickTimeReferenceMovie(const QString& path);

// The concat graph of stitched inputs of the given frame sizes: inputs of
// the target size go in as they are, others are scaled to fit the target
// (and padded to it when the fitted size is 2 or more pixels off), then all
// are joined with their first audio streams when withAudio is set. Gives
// the graph text with the outputs [v] and, with audio, [a].
QString stitchingFilterGraph(const QList<Resolution>& inputs, const Resolution& target, bool withAudio);

// The letter-box filter of a fixed scaling with bars: scale into the size
// keeping the aspect, pad to the size with the colour, square pixels.
QString letterBoxFilter(const ResolutionScaling& scaling);

// Removes every "-movflags" pair from the list and gives their values in
// order. A "-movflags" that ends the list is removed and gives nothing.
QStringList extractMovflags(QStringList& arguments);

// Removes every "-vf" and "-filter:v" pair from the list and gives their
// filter texts in order.
QStringList extractVideoFilters(QStringList& arguments);

// Puts one chain of simple video filters into the list: into the first
// "-filter_complex" graph when there is one (its [v] output goes through the
// chain and comes out as [v] again), else as one "-vf" pair appended to the
// list. An empty chain changes nothing.
void applyVideoFilterChain(QStringList& arguments, const QStringList& filters);

} // namespace VideoArgumentPieces
