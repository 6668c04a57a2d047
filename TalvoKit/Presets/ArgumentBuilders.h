#pragma once

// Makes the audio and video presets create their FFmpeg builders (the
// audio-files and video-files argument builders). Done when the kit library
// loads; calling it again changes nothing.
namespace ArgumentBuilders {

void install();

} // namespace ArgumentBuilders
