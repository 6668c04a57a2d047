/*
 * Sends each request for a tool's sheet either to a stored opener or, while none is stored, to the
 * tool's own view. Each tool has one process-wide std::function, empty at first, that its setter
 * swaps and its open function consults at every call. A stored opener therefore stays in force for
 * all rows until the setter is called again.
 */
#include "Talvo_4/QueueViews/FileView+ToolSheets.h"

#include "Talvo_4/FileTools/CombineAudioAndImageView.h"
#include "Talvo_4/FileTools/ExportPDFPagesView.h"
#include "Talvo_4/FileTools/ExportTracksView.h"
#include "Talvo_4/FileTools/SplitFileView.h"

#include "TalvoUIKit/DocumentEditors/MetadataEditor.h"

#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Media/PDFFile.h"

#include <utility>

namespace FileViewToolSheets {

namespace {

template<typename Opener>
Opener replace(Opener& stored, Opener opener)
{
    // Hands back the former opener, so a caller can keep it and pass it to the same setter later.
    // The first call returns an empty function, and passing that back restores the tool's own
    // view.
    return std::exchange(stored, std::move(opener));
}

SplitEditor& splitEditor()
{
    // Constructed on first use, so it does not depend on the order in which static objects of
    // different source files are initialised.
    static SplitEditor opener;
    return opener;
}

TrackExport& trackExport()
{
    static TrackExport opener;
    return opener;
}

PDFPagesExport& pdfPagesExport()
{
    static PDFPagesExport opener;
    return opener;
}

CombineAudioAndImage& combineAudioAndImage()
{
    static CombineAudioAndImage opener;
    return opener;
}

MetadataEditor& metadataEditor()
{
    static MetadataEditor opener;
    return opener;
}

} // namespace

SplitEditor setSplitEditor(SplitEditor opener)
{
    return replace(splitEditor(), std::move(opener));
}

void openSplitEditor(QWidget* presenter, AudioFile& file, ChapterFile chapters)
{
    // Calling an empty std::function throws, hence the test first. The chapters are moved in
    // whichever single branch runs.
    if (splitEditor())
        splitEditor()(presenter, file, std::move(chapters));
    else
        SplitFileView::present(presenter, file, std::move(chapters));
}

TrackExport setTrackExport(TrackExport opener)
{
    return replace(trackExport(), std::move(opener));
}

void openTrackExport(QWidget* presenter, AudioFile& file)
{
    if (trackExport())
        trackExport()(presenter, file);
    else
        ExportTracksView::present(presenter, file);
}

PDFPagesExport setPDFPagesExport(PDFPagesExport opener)
{
    return replace(pdfPagesExport(), std::move(opener));
}

void openPDFPagesExport(QWidget* presenter, PDFFile& file)
{
    if (pdfPagesExport())
        pdfPagesExport()(presenter, file);
    else
        ExportPDFPagesView::present(presenter, file);
}

CombineAudioAndImage setCombineAudioAndImage(CombineAudioAndImage opener)
{
    return replace(combineAudioAndImage(), std::move(opener));
}

void openCombineAudioAndImage(QWidget* presenter, MediaFile& file)
{
    if (combineAudioAndImage())
        combineAudioAndImage()(presenter, file);
    else
        CombineAudioAndImageView::present(presenter, file);
}

MetadataEditor setMetadataEditor(MetadataEditor opener)
{
    return replace(metadataEditor(), std::move(opener));
}

void openMetadataEditor(QWidget* presenter, MediaFile& file, Metadata metadata)
{
    // Inside this namespace the plain name MetadataEditor means the function alias; the leading ::
    // in the fallback reaches the global editor class instead.
    if (metadataEditor())
        metadataEditor()(presenter, file, std::move(metadata));
    else
        ::MetadataEditor::open(presenter, file, std::move(metadata));
}

} // namespace FileViewToolSheets
