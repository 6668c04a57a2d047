/*
 * Hands the static present functions of four sheets to FileViewToolSheets, so the dependency runs
 * from this folder to the queue's views, and the setters called here need no knowledge of the
 * sheets' classes.
 */
#include "Talvo_4/FileTools/FileToolOpeners.h"

#include "Talvo_4/FileTools/CombineAudioAndImageView.h"
#include "Talvo_4/FileTools/ExportPDFPagesView.h"
#include "Talvo_4/FileTools/ExportTracksView.h"
#include "Talvo_4/FileTools/SplitFileView.h"
#include "Talvo_4/QueueViews/FileView+ToolSheets.h"

namespace FileToolOpeners {

void install()
{
    FileViewToolSheets::setTrackExport(&ExportTracksView::present);
    FileViewToolSheets::setCombineAudioAndImage(&CombineAudioAndImageView::present);
    FileViewToolSheets::setPDFPagesExport(&ExportPDFPagesView::present);
    FileViewToolSheets::setSplitEditor(&SplitFileView::present);
}

} // namespace FileToolOpeners
