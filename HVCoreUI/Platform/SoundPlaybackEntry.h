#pragma once

#include <QUrl>

// The entry of the library that plays the interface's short sounds through
// Qt Multimedia (Platform/SoundPlayback). SoundEffect loads it on the first
// sound (DeferredLibrary), so that a program that plays none starts without
// the multimedia and sound-server libraries.
namespace HV::SoundPlaybackEntry {

// Plays the WAV at the URL (a "qrc:" or file URL) on the default output;
// false when no effect could be made for it. Main thread, with an
// application object.
using Function = bool (*)(const QUrl& source);

inline constexpr const char* symbol = "hvcoreui_play_sound";

} // namespace HV::SoundPlaybackEntry
