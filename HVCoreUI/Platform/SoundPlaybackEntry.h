#pragma once

#include <QUrl>

#include <functional>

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

// Plays one WAV file once, on an effect of its own, and runs `finished` once
// on the main thread when it has ended, failed to play or outlasted its
// length by two seconds; false (and `finished` never run) when no effect
// could be made. Main thread, with an application object.
using OnceFunction = bool (*)(const QUrl& source, const std::function<void()>& finished);

inline constexpr const char* onceSymbol = "hvcoreui_play_sound_once";

} // namespace HV::SoundPlaybackEntry
