#pragma once

#include <QUrl>

class QWidget;

// The entry of the library that plays media files in a view through Qt
// Multimedia (Platform/MediaPlayback). MediaPlayerView loads it on the first
// player (DeferredLibrary), so that a program that plays nothing starts
// without the multimedia libraries.
//
// The view it makes starts playing at once and reports what it learns as
// dynamic properties of the view (each change is a DynamicPropertyChange
// event): the names below.
namespace HV::MediaPlaybackEntry {

// A view that plays the file (a video's frames drawn to fit, keeping their
// aspect ratio; sound on the default output when there is one). Main thread,
// with an application object.
using Function = QWidget* (*)(const QUrl& source, QWidget* parent);

inline constexpr const char* symbol = "hvcoreui_make_media_player";

// qint64: the length in milliseconds, once known.
inline constexpr const char* durationProperty = "hvMediaDuration";
// QSize: the size of the video's frames, once the first one arrived.
inline constexpr const char* videoSizeProperty = "hvMediaVideoSize";
// bool: the player is playing.
inline constexpr const char* playingProperty = "hvMediaPlaying";
// qint64: the position in milliseconds.
inline constexpr const char* positionProperty = "hvMediaPosition";
// bool: the file cannot be played (no valid media, or a player error).
inline constexpr const char* failedProperty = "hvMediaFailed";

} // namespace HV::MediaPlaybackEntry
