/*
 * Puts an icon button on a video file's row and opens the modal track sheet on a click. The button
 * and the sheet are tied by two guarded pointers: the file may go away first, and so may the
 * sheet.
 */
#include "Talvo_4/QueueViews/FileView+VideoTracksButton.h"

#include "Talvo_4/QueueViews/FileView+VideoTracksView.h"
#include "Talvo_4/QueueViews/FileView+UIParts.h"

#include "TalvoKit/Media/VideoFile.h"

#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/Tooltips/View+Tooltips.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

FileViewVideoTracksButton::FileViewVideoTracksButton(VideoFile& file, QWidget* parent)
    : QToolButton(parent), m_file(&file)
{
    setAutoRaise(true);
    FileViewParts::setSymbolButtonStyle(this);
    setIcon(HV::symbolIcon(QStringLiteral("film.stack"), QColor(Qt::white)));
    setIconSize(QSize(16, 16));
    setAccessibleName(Localized(QStringLiteral("Video Tracks"), HVBundle::main()));
    HV::tooltip(this, accessibleName());
    connect(this, &QToolButton::clicked, this, &FileViewVideoTracksButton::showVideoTracks);
}

FileViewVideoTracksButton::~FileViewVideoTracksButton() = default;

void FileViewVideoTracksButton::setFile(VideoFile& file)
{
    m_file = &file;
}

FileViewVideoTracksView* FileViewVideoTracksButton::sheet() const
{
    return m_sheet;
}

void FileViewVideoTracksButton::showVideoTracks()
{
    // A second click while a sheet exists does nothing. m_sheet becomes null by itself once the
    // sheet is destroyed, and the next click makes a new one.
    if (!m_file || m_sheet)
        return;
    auto* sheet = new FileViewVideoTracksView(*m_file, this);
    m_sheet = sheet;
    sheet->open();
}
