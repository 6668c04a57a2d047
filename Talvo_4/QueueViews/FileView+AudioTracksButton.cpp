/*
 * Opens the audio tracks sheet for whichever video file the button points at when it is clicked.
 * Both the file and the open sheet are held in a QPointer, so a click does nothing once the file
 * is deleted, and a sheet that has been destroyed makes room for a new one.
 */
#include "Talvo_4/QueueViews/FileView+AudioTracksButton.h"

#include "Talvo_4/QueueViews/FileView+AudioTracksView.h"
#include "Talvo_4/QueueViews/FileView+UIParts.h"

#include "TalvoKit/Media/VideoFile.h"

#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/Tooltips/View+Tooltips.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

FileViewAudioTracksButton::FileViewAudioTracksButton(VideoFile& file, QWidget* parent)
    : QToolButton(parent), m_file(&file)
{
    setAutoRaise(true);
    FileViewParts::setSymbolButtonStyle(this);
    setIcon(HV::symbolIcon(QStringLiteral("speaker.wave.2"), QColor(Qt::white)));
    setIconSize(QSize(16, 16));
    setAccessibleName(Localized(QStringLiteral("Audio Tracks"), HVBundle::main()));
    HV::tooltip(this, accessibleName());
    connect(this, &QToolButton::clicked, this, &FileViewAudioTracksButton::showAudioTracks);
}

FileViewAudioTracksButton::~FileViewAudioTracksButton() = default;

void FileViewAudioTracksButton::setFile(VideoFile& file)
{
    // An open sheet is not touched here: it keeps the file it was built with.
    m_file = &file;
}

FileViewAudioTracksView* FileViewAudioTracksButton::sheet() const
{
    return m_sheet;
}

void FileViewAudioTracksButton::showAudioTracks()
{
    if (!m_file || m_sheet)
        return;
    auto* sheet = new FileViewAudioTracksView(*m_file, this);
    m_sheet = sheet;
    sheet->open();
}
