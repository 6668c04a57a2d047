/*
 * Separates a recording into a video file and a WAV file in one forward pass. The recording is
 * opened and measured first, then both outputs are created, and the walk sends each payload to one
 * of them while counting the audio bytes. That count is known only at the end, so the WAV header
 * is written last, over a placeholder. A malformed record merely stops the walk, whereas a failed
 * read or write ends the process from within the helper that met it.
 */
#include "Cadmend/ZQPerformFixup.h"

#include "Cadmend/AbsolutePath.h"
#include "Cadmend/CadmendLog.h"
#include "Cadmend/RecordingReader.h"
#include "Cadmend/WAVHeader.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include <sys/stat.h>
#include <uuid/uuid.h>

namespace {

constexpr std::size_t fileHeaderSize = 16;
constexpr std::size_t recordHeaderSize = 16;
constexpr std::int32_t audioPrefixSize = 4;

enum Status : int {
    cannotOpenRecording = 2,
    cannotCreateVideoFile = 3,
    cannotCreateAudioFile = 4,
    cannotReadRecording = 5,
};

std::int32_t readInt32(const unsigned char* bytes)
{
    // The bytes F0 FF FF FF make 0xFFFFFFF0, which the cast below turns into -16.
    const std::uint32_t value = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8
                                | std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24;
    return static_cast<std::int32_t>(value);
}

// A fresh file name in the folder: a new UUID in its standard textual form.
std::string workFilePath(const std::string& folder, const char* extension)
{
    uuid_t uuid;
    ::uuid_generate(uuid);
    // 36 characters of the UUID and the terminating null.
    char text[37];
    ::uuid_unparse_upper(uuid, text);
    std::string path = folder;
    if (path.empty() || path.back() != '/')
        path += '/';
    return path + text + '.' + extension;
}

void append(std::FILE* file, const unsigned char* bytes, std::size_t count, const std::string& path, int status)
{
    if (count > 0 && std::fwrite(bytes, 1, count, file) != count)
        CadmendLog::fail(status, "Can't write the work file - %s.", path.c_str());
}

void close(std::FILE* file, const std::string& path, int status)
{
    // fclose writes out what is still buffered, so a full disk may show only here.
    if (std::fclose(file) != 0)
        CadmendLog::fail(status, "Can't write the work file - %s.", path.c_str());
}

// The two outputs of a walk and its count of audio bytes. The paths are references used in
// messages, so the strings must outlive this object.
struct Split final
{
    std::FILE* video;
    const std::string& videoPath;
    std::FILE* audio;
    const std::string& audioPath;
    // Samples only, without the prefix bytes; it becomes the data size in the WAV header.
    std::uint64_t audioBytes = 0;
};

// Walks the records of the recording, writing each payload to its work
// file as it is read: no more than one piece of the recording is held at a
// time.
void walkRecords(RecordingReader& recording, Split& split)
{
    // With 16 bytes or fewer there is no record to read. Returning here leaves the video file
    // empty and the WAV file without samples, which counts as success.
    if (recording.remaining() <= fileHeaderSize)
        return;
    unsigned char fileHeader[fileHeaderSize];
    recording.read(fileHeader, sizeof fileHeader);
    unsigned char header[recordHeaderSize];
    while (recording.remaining() > 0) {
        // Taken before the header is read, so that the messages name the record's first byte.
        const unsigned long long offset = recording.offset();
        if (recording.remaining() < recordHeaderSize) {
            CadmendLog::write("The record at offset %llu is cut short: its header runs past the end of the recording.",
                              offset);
            return;
        }
        recording.read(header, sizeof header);
        // Tested before the size is looked at, so the size field of the index is never checked.
        if (std::memcmp(header, "HXFI", 4) == 0) {
            std::printf("found code HXFI, exit\n");
            return;
        }
        const std::int32_t payloadSize = readInt32(header + 4);
        // Must come before the unsigned comparison below, where -16 would turn into a huge number
        // and be reported as an oversized payload.
        if (payloadSize < 0) {
            CadmendLog::write("The record at offset %llu has a negative payload size (%d).", offset, payloadSize);
            return;
        }
        const unsigned long long available = recording.remaining();
        // Caught here, a cut payload keeps what was gathered; left to the reader, it would end the
        // process with status 5.
        if (std::uint64_t(payloadSize) > available) {
            CadmendLog::write("The record at offset %llu holds %d bytes, but only %llu remain in the recording.",
                              offset, payloadSize, available);
            return;
        }
        if (std::memcmp(header, "HXAF", 4) == 0) {
            // Keeps the subtraction below from going negative. A payload of exactly 4 bytes passes
            // and gives 0 samples.
            if (payloadSize < audioPrefixSize) {
                CadmendLog::write("The audio record at offset %llu is too short for its %d prefix bytes (%d bytes).",
                                  offset, audioPrefixSize, payloadSize);
                return;
            }
            const std::int32_t samples = payloadSize - audioPrefixSize;
            std::printf("code: HXAF audio  %d bytes\n", samples);
            unsigned char prefix[audioPrefixSize];
            recording.read(prefix, sizeof prefix);
            recording.forward(std::uint64_t(samples), [&](const unsigned char* bytes, std::size_t count) {
                append(split.audio, bytes, count, split.audioPath, cannotCreateAudioFile);
            });
            split.audioBytes += std::uint64_t(samples);
        } else {
            // The code has no terminating null, so the precision stops the print after four
            // characters.
            std::printf("code: %.4s video %d bytes\n", reinterpret_cast<const char*>(header), payloadSize);
            recording.forward(std::uint64_t(payloadSize), [&](const unsigned char* bytes, std::size_t count) {
                append(split.video, bytes, count, split.videoPath, cannotCreateVideoFile);
            });
        }
    }
}

} // namespace

ZQOutputFiles ZQPerformFixup(const char* recordingPath, const char* workFolderPath)
{
    std::FILE* recording = std::fopen(recordingPath, "rb");
    struct stat status {};
    // fopen can succeed on a folder, so the file type is tested as well.
    if (recording == nullptr || ::fstat(::fileno(recording), &status) != 0 || !S_ISREG(status.st_mode))
        CadmendLog::fail(cannotOpenRecording, "Can't open input file - %s.", recordingPath);

    off_t end = -1;
    if (::fseeko(recording, 0, SEEK_END) == 0)
        end = ::ftello(recording);
    // The walk goes no further than this length; status 2 keeps its one
    // message for a length that cannot be found.
    if (end < 0 || ::fseeko(recording, 0, SEEK_SET) != 0)
        CadmendLog::fail(cannotOpenRecording, "Can't allocate memory for the file.");

    const std::string workFolder = absolutePath(workFolderPath);
    // The order follows the struct's members: audio first, then video.
    ZQOutputFiles files{workFilePath(workFolder, "wav"), workFilePath(workFolder, "mp4")};
    std::FILE* video = std::fopen(files.videoFilePath.c_str(), "wb");
    if (video == nullptr)
        CadmendLog::fail(cannotCreateVideoFile, "Can't open output video file - %s.", files.videoFilePath.c_str());
    std::FILE* audio = std::fopen(files.audioFilePath.c_str(), "wb");
    if (audio == nullptr)
        CadmendLog::fail(cannotCreateAudioFile, "Can't open audio output file - %s.", files.audioFilePath.c_str());
    // Holds the header's place, so that the samples start at offset 44 from the first write on.
    const unsigned char placeholder[WAVHeader::size] = {};
    append(audio, placeholder, sizeof placeholder, files.audioFilePath, cannotCreateAudioFile);

    Split split{video, files.videoFilePath, audio, files.audioFilePath};
    RecordingReader reader(recording, std::uint64_t(end), recordingPath, cannotReadRecording);
    walkRecords(reader, split);

    // The header's sizes are 32-bit: a longer sound (over 149 hours) is
    // announced at the largest size the header can hold.
    const std::uint64_t largest = std::numeric_limits<std::uint32_t>::max() - 36;
    // Staying 36 below the 32-bit maximum keeps the header's other size, dataSize + 36, from
    // wrapping round.
    const auto header = WAVHeader::aLaw(std::uint32_t(split.audioBytes < largest ? split.audioBytes : largest));
    // Writing from the start replaces just the 44 placeholder bytes; the samples behind them stay.
    if (std::fseek(audio, 0, SEEK_SET) != 0)
        CadmendLog::fail(cannotCreateAudioFile, "Can't write the work file - %s.", files.audioFilePath.c_str());
    append(audio, header.data(), header.size(), files.audioFilePath, cannotCreateAudioFile);

    std::fclose(recording);
    close(audio, files.audioFilePath, cannotCreateAudioFile);
    close(video, files.videoFilePath, cannotCreateVideoFile);
    return files;
}
