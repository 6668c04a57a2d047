#include "Talvo_4/QueueViews/FileView+AudioTracksButton.h"

#include "TalvoKit/Media/VideoFile.h"

#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

FileViewAudioTracksButton::FileViewAudioTracksButton(VideoFile& file, QWidget* parent) : QToolButton(parent)
{
    Q_UNUSED(file);
    setAutoRaise(true);
    setIcon(HV::symbolIcon(QStringLiteral("speaker.wave.2"), QColor(Qt::white)));
    setIconSize(QSize(16, 16));
    setAccessibleName(Localized(QStringLiteral("Audio Tracks"), HVBundle::main()));
}

FileViewAudioTracksButton::~FileViewAudioTracksButton() = default;
