/*
 * Forwards sound requests to the deferred playback library. Both functions look up their entry by
 * name through one shared library object, and log and return false when the entry is absent or
 * declines.
 */
#include "HVCoreUI/Platform/SoundEffect.h"

#include "HVCoreUI/Platform/SoundPlaybackEntry.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/DeferredLibrary.h"

namespace HV::SoundEffect {

namespace {

DeferredLibrary& playbackLibrary()
{
    static DeferredLibrary library(QStringLiteral(HVCOREUI_SOUND_PLAYBACK_LIBRARY), reinterpret_cast<const void*>(&play));
    return library;
}

} // namespace

bool play(const QUrl& source)
{
    const auto playing = deferredFunction<SoundPlaybackEntry::Function>(playbackLibrary(), SoundPlaybackEntry::symbol);
    if (playing && playing(source))
        return true;
    HVLog([&] { return QStringLiteral("Cannot play the sound ") + source.toString(); });
    return false;
}

bool playOnce(const QUrl& source, std::function<void()> finished)
{
    const auto playing = deferredFunction<SoundPlaybackEntry::OnceFunction>(playbackLibrary(), SoundPlaybackEntry::onceSymbol);
    // The short-circuit keeps an absent entry from being called; `finished` is only handed on and
    // is not run here.
    if (playing && playing(source, finished))
        return true;
    HVLog([&] { return QStringLiteral("Cannot play the sound ") + source.toString(); });
    return false;
}

} // namespace HV::SoundEffect
