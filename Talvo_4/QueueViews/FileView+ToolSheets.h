#pragma once

#include "Talvo_4/FileIntake/ChapterFile.h"

#include "TalvoKit/Metadata/Metadata.h"

#include <QWidget>

#include <functional>

class AudioFile;
class MediaFile;
class PDFFile;

// How a row's actions menu opens the sheets of the file tools and the
// metadata editor: each presents the tool's own sheet over `presenter` for
// the file. A test may set an opener of its own in the tool's place (each
// setter hands back the one it replaces; none puts the tool back). Main
// thread.
namespace FileViewToolSheets {

// The split editor of an audio or video file, over the given chapters.
using SplitEditor = std::function<void(QWidget* presenter, AudioFile& file, ChapterFile chapters)>;
SplitEditor setSplitEditor(SplitEditor opener);
void openSplitEditor(QWidget* presenter, AudioFile& file, ChapterFile chapters);

// The export of single tracks of an audio or video file.
using TrackExport = std::function<void(QWidget* presenter, AudioFile& file)>;
TrackExport setTrackExport(TrackExport opener);
void openTrackExport(QWidget* presenter, AudioFile& file);

// The export of a PDF's pages as pictures.
using PDFPagesExport = std::function<void(QWidget* presenter, PDFFile& file)>;
PDFPagesExport setPDFPagesExport(PDFPagesExport opener);
void openPDFPagesExport(QWidget* presenter, PDFFile& file);

// The combining of audio and a picture into a video, from either side.
using CombineAudioAndImage = std::function<void(QWidget* presenter, MediaFile& file)>;
CombineAudioAndImage setCombineAudioAndImage(CombineAudioAndImage opener);
void openCombineAudioAndImage(QWidget* presenter, MediaFile& file);

// The metadata editor of the file, on the given metadata.
using MetadataEditor = std::function<void(QWidget* presenter, MediaFile& file, Metadata metadata)>;
MetadataEditor setMetadataEditor(MetadataEditor opener);
void openMetadataEditor(QWidget* presenter, MediaFile& file, Metadata metadata);

} // namespace FileViewToolSheets
