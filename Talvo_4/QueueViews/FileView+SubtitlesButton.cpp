/*
 * Keeps a button's icon in step with whether a video file has subtitles, and turns a click into
 * one of two dialogs. Binding to a file draws the icon once and then observes the file, so later
 * changes redraw it with a wobble. The click looks at the file's state at that moment and opens
 * either the tracks sheet or the file importer. An import runs as a detached coroutine that may
 * outlive the button, so it reports errors and its end through a guarded pointer.
 */
#include "Talvo_4/QueueViews/FileView+SubtitlesButton.h"

#include "Talvo_4/QueueViews/FileView+SubtitleTracksView.h"
#include "Talvo_4/QueueViews/FileView+UIParts.h"

#include "TalvoKit/Media/VideoFile.h"

#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/Layout/WobbleEffect.h"
#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/Tooltips/View+Tooltips.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QFileDialog>

FileViewSubtitlesButton::FileViewSubtitlesButton(VideoFile& file, QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    FileViewParts::setSymbolButtonStyle(this);
    setIconSize(QSize(16, 16));
    setAccessibleName(Localized(QStringLiteral("Subtitles"), HVBundle::main()));
    HV::tooltip(this, accessibleName());
    connect(this, &QToolButton::clicked, this, &FileViewSubtitlesButton::openSubtitles);
    setFile(file);
}

FileViewSubtitlesButton::~FileViewSubtitlesButton() = default;

void FileViewSubtitlesButton::setFile(VideoFile& file)
{
    // Ends the observation of the former file, whose changes would otherwise keep redrawing this
    // button.
    m_observations.cancel();
    m_file = &file;
    // Sets m_filled before observing, so a report of the same state returns early and a reused row
    // does not wobble.
    refreshSymbol(file.hasSubtitles());
    m_observations << HV::Observable::observe(&file, &VideoFile::subtitlesChanged, &VideoFile::hasSubtitles,
                                              [this](VideoFile*, bool filled) {
                                                  // Adding a second subtitle leaves hasSubtitles true,
                                                  // so nothing is redrawn.
                                                  if (filled == m_filled)
                                                      return;
                                                  refreshSymbol(filled);
                                                  HV::wobble(this, filled);
                                              });
}

FileViewSubtitleTracksView* FileViewSubtitlesButton::sheet() const
{
    return m_sheet;
}

void FileViewSubtitlesButton::refreshSymbol(bool filled)
{
    m_filled = filled;
    setIcon(filled ? HV::symbolIcon(QStringLiteral("captions.bubble.fill"), QColor(Qt::white))
                   : HV::symbolIcon(QStringLiteral("captions.bubble"), QColor(Qt::white)));
}

void FileViewSubtitlesButton::openSubtitles()
{
    // One dialog at a time. The QPointers turn null when a dialog is destroyed, which lets a later
    // click through.
    if (!m_file || m_sheet || m_importer)
        return;
    if (m_file->hasSubtitles()) {
        auto* sheet = new FileViewSubtitleTracksView(*m_file, this);
        m_sheet = sheet;
        sheet->open();
        return;
    }
    QFileDialog* importer = FileViewSubtitleTracksView::makeImporter(this);
    connect(importer, &QFileDialog::fileSelected, this, [this](const QString& path) {
        // The values come in as parameters because those are copied into the coroutine's frame;
        // captures would be lost with the temporary lambda at the first suspension.
        [](QPointer<FileViewSubtitlesButton> button, QPointer<VideoFile> file, QUrl url) -> QCoro::Task<> {
            try {
                auto importing = FileViewSubtitleTracksView::importSubtitleFile(file, url);
                co_await importing;
            } catch (...) {
                if (button)
                    HV::Environment::errorManager(button).registerError(std::current_exception());
            }
            if (button)
                Q_EMIT button->importFinished();
        }(this, m_file, QUrl::fromLocalFile(path));
    });
    m_importer = importer;
    importer->open();
}
