#pragma once

// Makes the audio and video presets create their FFmpeg builders (the
// audio-files and video-files argument builders) and the image presets the
// conversion helper's image-processor builder. Done when the kit library
// loads; calling it again changes nothing.
namespace ArgumentBuilders {

void install();

} // namespace ArgumentBuilders
