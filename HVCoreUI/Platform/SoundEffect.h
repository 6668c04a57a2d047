#pragma once

#include <QUrl>

#include <functional>

// The interface's short sounds (the end of the queue), played on the
// default output. The playing lives in a library of its own, loaded on the
// first sound: the multimedia libraries stay out of every start.
namespace HV::SoundEffect {

// Plays the WAV at the URL (a "qrc:" or file URL); false, logged, when the
// library cannot be loaded or no effect could be made. Main thread.
bool play(const QUrl& source);

// Plays the WAV file once and runs `finished` once when it has ended, failed
// or outlasted its length (see SoundPlaybackEntry::OnceFunction); false,
// logged, when it cannot be played, and `finished` is not run. Main thread.
bool playOnce(const QUrl& source, std::function<void()> finished);

} // namespace HV::SoundEffect
