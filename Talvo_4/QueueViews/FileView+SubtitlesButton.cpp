#include "Talvo_4/QueueViews/FileView+SubtitlesButton.h"

#include "TalvoKit/Media/VideoFile.h"

#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

FileViewSubtitlesButton::FileViewSubtitlesButton(VideoFile& file, QWidget* parent) : QToolButton(parent)
{
    Q_UNUSED(file);
    setAutoRaise(true);
    setIcon(HV::symbolIcon(QStringLiteral("captions.bubble"), QColor(Qt::white)));
    setIconSize(QSize(16, 16));
    setAccessibleName(Localized(QStringLiteral("Subtitles"), HVBundle::main()));
}

FileViewSubtitlesButton::~FileViewSubtitlesButton() = default;
