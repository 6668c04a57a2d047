#pragma once

#include "Cadmend/ZQOutputFiles.h"

// Splits an IP-camera recording into its two work files in the work folder:
// the video records' payloads, concatenated in file order, into a raw H.264
// stream, and the audio records' A-law samples into a WAV file. Both are
// complete and closed on return. Any failure logs its message and ends the
// process with its status (2: the recording cannot be opened or its length
// found; 3, 4: the video or audio work file cannot be created or written;
// 5: the recording cannot be read completely). The recording is read as a
// stream, a piece at a time, so that its length does not weigh on memory.
//
// Recording: a 16-byte header, then records of a 4-character code, a signed
// little-endian 32-bit payload size, 8 unused bytes and the payload. "HXAF"
// is audio (4 bytes to skip, then samples), "HXFI" the index that ends the
// media, any other code video. The walk never reads past the recording: a
// record that does not fit, a negative payload size or an audio payload
// below 4 bytes stops it with a log line, and what was gathered so far is
// kept.
ZQOutputFiles ZQPerformFixup(const char* recordingPath, const char* workFolderPath);
