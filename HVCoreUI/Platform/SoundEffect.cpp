#include "HVCoreUI/Platform/SoundEffect.h"

#include "HVCoreUI/Platform/SoundPlaybackEntry.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/DeferredLibrary.h"

namespace HV::SoundEffect {

bool play(const QUrl& source)
{
    static DeferredLibrary library(QStringLiteral(HVCOREUI_SOUND_PLAYBACK_LIBRARY), reinterpret_cast<const void*>(&play));
    const auto playing = deferredFunction<SoundPlaybackEntry::Function>(library, SoundPlaybackEntry::symbol);
    if (playing && playing(source))
        return true;
    HVLog([&] { return QStringLiteral("Cannot play the sound ") + source.toString(); });
    return false;
}

} // namespace HV::SoundEffect
