#include "Talvo_4/QueueViews/FileView+VideoTracksButton.h"

#include "TalvoKit/Media/VideoFile.h"

#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

FileViewVideoTracksButton::FileViewVideoTracksButton(VideoFile& file, QWidget* parent) : QToolButton(parent)
{
    Q_UNUSED(file);
    setAutoRaise(true);
    setIcon(HV::symbolIcon(QStringLiteral("film.stack"), QColor(Qt::white)));
    setIconSize(QSize(16, 16));
    setAccessibleName(Localized(QStringLiteral("Video Tracks"), HVBundle::main()));
}

FileViewVideoTracksButton::~FileViewVideoTracksButton() = default;
