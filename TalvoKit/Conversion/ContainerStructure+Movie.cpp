/*
 * Decides from the box structure whether a movie file holds the samples it names, and works out
 * its media track count and length in seconds. readMovie lists the top-level boxes, takes the
 * movie header's timing and checks each track's sample table; when the movie box holds an mvex
 * box, it then checks the movie fragments in file order. Sample data is not read: its offsets and
 * sizes are only compared with the file's size. The fragments share one map of track ends, so a
 * later fragment can go on from where an earlier one stopped. No result means the file does not
 * start like a movie, while a result whose isWhole was not set here means that a check failed on
 * the way.
 */
#include "TalvoKit/Conversion/ContainerStructure.h"
#include "TalvoKit/Conversion/StructureBytes.h"

#include <algorithm>
#include <map>
#include <vector>

namespace ContainerStructure {

namespace {

using StructureBytes::Box;
using StructureBytes::Bytes;
using StructureBytes::fourCC;

// The boxes from `from` to `to`, one after another; none when one runs past
// `to` or a header is cut there. A length of 0 reaches to `to`.
std::optional<std::vector<Box>> boxesIn(const Bytes& bytes, qint64 from, qint64 to)
{
    std::vector<Box> boxes;
    qint64 at = from;
    while (at < to) {
        // Both reads are bounded by the file, not by `to`, so a header that straddles the end of a
        // parent box can still read well. The comparison with 8 is what refuses it.
        const std::optional<quint64> length = bytes.u32(at);
        const std::optional<quint64> type = bytes.u32(at + 4);
        if (!length || !type || to - at < 8)
            return std::nullopt;
        Box box{quint32(*type), at, 8, qint64(*length)};
        if (*length == 1) {
            // A 64-bit length follows the type.
            const std::optional<quint64> large = bytes.u64(at + 8);
            // Compared while still unsigned: a length above the signed range would turn negative
            // in the cast below.
            if (!large || *large > quint64(to - at))
                return std::nullopt;
            box.header = 16;
            box.size = qint64(*large);
        } else if (*length == 0) {
            box.size = to - at;
        }
        // A size below the header's is refused, so each step moves on by at least 8 bytes and the
        // loop ends. A length of 4 fails here, and so does a 64-bit length of 12, whose header
        // alone takes 16.
        if (box.size < box.header || box.size > to - at)
            return std::nullopt;
        boxes.push_back(box);
        at += box.size;
    }
    return boxes;
}

// `skipped` is the number of payload bytes before the first child. An empty payload gives an empty
// list, not none; none means that the children do not fit the box.
std::optional<std::vector<Box>> childrenOf(const Bytes& bytes, const Box& box, qint64 skipped = 0)
{
    if (box.payloadSize() < skipped)
        return std::nullopt;
    return boxesIn(bytes, box.payload() + skipped, box.end());
}

// The pointer leads into the given vector, so it holds only while that vector lives and is not
// changed.
const Box* firstBox(const std::vector<Box>& boxes, quint32 type)
{
    const auto found = std::find_if(boxes.begin(), boxes.end(), [type](const Box& box) { return box.type == type; });
    return found == boxes.end() ? nullptr : &*found;
}

// The first box of the type on the path of box types under the boxes; none
// when one on the way is missing or does not hold its children whole (a
// flag tells the latter apart).
const Box* boxOnPath(const Bytes& bytes, const std::vector<Box>& boxes, std::initializer_list<quint32> path,
                     std::vector<std::vector<Box>>& storage, bool& broken)
{
    // The first type is looked for among the given boxes; children are read only when a further
    // type follows, so the last box found is not opened.
    const std::vector<Box>* level = &boxes;
    const Box* found = nullptr;
    for (const quint32 type : path) {
        if (found) {
            std::optional<std::vector<Box>> children = childrenOf(bytes, *found);
            if (!children) {
                broken = true;
                return nullptr;
            }
            // Growing `storage` moves the inner vectors but not their boxes, so box pointers from
            // earlier calls stay good. `level` points at an inner vector itself and has to be
            // taken anew after each push.
            storage.push_back(std::move(*children));
            level = &storage.back();
        }
        found = firstBox(*level, type);
        if (!found)
            return nullptr;
    }
    return found;
}

// The kinds of box a movie file begins with.
bool isMovieStart(quint32 type)
{
    static const quint32 types[] = {fourCC("ftyp"), fourCC("moov"), fourCC("mdat"), fourCC("free"), fourCC("skip"),
                                    fourCC("wide"), fourCC("pnot"), fourCC("uuid"), fourCC("styp"), fourCC("junk"),
                                    fourCC("pdin")};
    return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

// Decides only what counts towards the track count: the sample tables of other tracks are checked
// all the same.
bool isMediaHandler(quint32 handler)
{
    return handler == fourCC("vide") || handler == fourCC("soun") || handler == fourCC("subt")
           || handler == fourCC("sbtl") || handler == fourCC("text") || handler == fourCC("clcp");
}

// A full box's version: its first byte.
std::optional<quint64> versionOf(const Bytes& bytes, const Box& box)
{
    // The version shares its first four bytes with the flags; a payload too short for both has no
    // version.
    return box.payloadSize() >= 4 ? bytes.u8(box.payload()) : std::nullopt;
}

// A movie or media header's time scale and duration.
struct Timing final
{
    // Units per second; 0 is passed on as read, so whoever divides by it has to test it first.
    quint64 timeScale = 0;
    quint64 duration = 0;
};

std::optional<Timing> timingOf(const Bytes& bytes, const Box& header)
{
    const std::optional<quint64> version = versionOf(bytes, header);
    if (!version)
        return std::nullopt;
    // Two times come before the scale, 4 bytes each in version 0 and 8 each in version 1. Counted
    // from the payload, the scale is at 12 and the duration at 16 in version 0, and at 20 and 24
    // in version 1.
    const qint64 at = header.payload() + 4;
    const bool wide = *version == 1;
    const qint64 scaleAt = at + (wide ? 16 : 8);
    const std::optional<quint64> scale = bytes.u32(scaleAt);
    const std::optional<quint64> duration = wide ? bytes.u64(scaleAt + 4) : bytes.u32(scaleAt + 4);
    if (!scale || !duration || scaleAt + 4 + (wide ? 8 : 4) > header.end())
        return std::nullopt;
    // All ones: not known.
    const bool unknown = wide ? *duration == ~quint64(0) : *duration == 0xFFFFFFFFu;
    // An unknown duration becomes 0, which readMovie takes as no length to report.
    return Timing{*scale, unknown ? 0 : *duration};
}

// The entries of a table box after its version, flags and count (and the
// bytes before the count): their count, when as many as it says fit.
std::optional<quint64> tableCount(const Bytes& bytes, const Box& table, qint64 before, qint64 entryBytes)
{
    // `before` is 4 where a size field stands ahead of the count, as in stsz and stz2. An
    // `entryBytes` of 0 leaves the fit of the entries unchecked.
    const std::optional<quint64> count = bytes.u32(table.payload() + 4 + before);
    if (!count || table.payloadSize() < 8 + before)
        return std::nullopt;
    // The payload was found long enough above, so this cannot wrap. A payload of 28 bytes with
    // nothing before the count leaves 20, room for two entries of 8 bytes; a count of 3 is
    // refused.
    const quint64 room = quint64(table.payloadSize() - 8 - before);
    if (entryBytes > 0 && *count > room / quint64(entryBytes))
        return std::nullopt;
    return count;
}

// Whether a track's sample table places every sample within the file.
bool samplesLieWithin(const Bytes& bytes, const std::vector<Box>& table)
{
    // The sizes: one for all (stsz), or a size a sample (stsz, stz2).
    quint64 sampleCount = 0;
    // 0 means that the sizes differ and are read from the table at `sizesAt`, `sizeBits` bits
    // each.
    quint64 constantSize = 0;
    qint64 sizesAt = 0;
    int sizeBits = 32;
    if (const Box* sizes = firstBox(table, fourCC("stsz"))) {
        const std::optional<quint64> constant = bytes.u32(sizes->payload() + 4);
        if (!constant)
            return false;
        constantSize = *constant;
        // With one size for all, no entries follow the count, so there is nothing to fit into the
        // box.
        const std::optional<quint64> count = tableCount(bytes, *sizes, 4, constantSize == 0 ? 4 : 0);
        if (!count)
            return false;
        sampleCount = *count;
        sizesAt = sizes->payload() + 12;
    } else if (const Box* compact = firstBox(table, fourCC("stz2"))) {
        const std::optional<quint64> bits = bytes.u8(compact->payload() + 7);
        if (!bits || (*bits != 4 && *bits != 8 && *bits != 16))
            return false;
        sizeBits = int(*bits);
        const std::optional<quint64> count = tableCount(bytes, *compact, 4, 0);
        // tableCount has made sure of the 12 bytes subtracted here. With 4 bits a sample, 10 bytes
        // of sizes hold 20 samples.
        if (!count || *count > quint64(compact->payloadSize() - 12) * 8 / quint64(sizeBits))
            return false;
        sampleCount = *count;
        sizesAt = compact->payload() + 12;
    } else {
        // No samples of its own (a fragmented file's track).
        return true;
    }
    // A track without samples passes before the chunk boxes are asked for, so it may lack them.
    if (sampleCount == 0)
        return true;
    const auto sampleSize = [&](quint64 index) -> std::optional<quint64> {
        if (constantSize != 0)
            return constantSize;
        if (sizeBits == 32)
            return bytes.u32(sizesAt + qint64(index) * 4);
        if (sizeBits == 16)
            return bytes.u16(sizesAt + qint64(index) * 2);
        if (sizeBits == 8)
            return bytes.u8(sizesAt + qint64(index));
        // Two samples share a byte, the earlier in the high half: 0xA3 gives 10 for sample 0 and 3
        // for sample 1.
        const std::optional<quint64> pair = bytes.u8(sizesAt + qint64(index / 2));
        if (!pair)
            return std::nullopt;
        return index % 2 == 0 ? *pair >> 4 : *pair & 0x0F;
    };

    const Box* offsets = firstBox(table, fourCC("stco"));
    // co64 is looked for only when there is no stco; the flag then sets the width of each offset
    // to 8 bytes instead of 4.
    const bool wideOffsets = !offsets && (offsets = firstBox(table, fourCC("co64")));
    const Box* chunks = firstBox(table, fourCC("stsc"));
    if (!offsets || !chunks)
        return false;
    const std::optional<quint64> chunkCount = tableCount(bytes, *offsets, 0, wideOffsets ? 8 : 4);
    // A run takes 12 bytes: its first chunk, its samples per chunk, and a third number that is not
    // needed here.
    const std::optional<quint64> runCount = tableCount(bytes, *chunks, 0, 12);
    if (!chunkCount || !runCount || *runCount == 0)
        return false;
    const qint64 offsetsAt = offsets->payload() + 8;
    const qint64 runsAt = chunks->payload() + 8;

    quint64 sample = 0;
    // Only moves forward, as the chunks are passed in rising order. With runs starting at chunks 1
    // and 5, chunks 1 to 4 use the first run and chunk 5 moves on to the second. Chunks count from
    // 1, runs from 0.
    quint64 run = 0;
    for (quint64 chunk = 1; chunk <= *chunkCount && sample < sampleCount; ++chunk) {
        // The run of chunks this one is in: the last whose first chunk it has reached.
        while (run + 1 < *runCount && bytes.u32(runsAt + qint64(run + 1) * 12).value_or(0) <= chunk)
            ++run;
        const std::optional<quint64> perChunk = bytes.u32(runsAt + qint64(run) * 12 + 4);
        const std::optional<quint64> start = wideOffsets ? bytes.u64(offsetsAt + qint64(chunk - 1) * 8)
                                                         : bytes.u32(offsetsAt + qint64(chunk - 1) * 4);
        // A start equal to the file's size passes, as an empty chunk may lie there. A start beyond
        // it must fail here, or the subtractions below would wrap.
        if (!perChunk || !start || *start > quint64(bytes.size()))
            return false;
        quint64 at = *start;
        if (constantSize != 0) {
            // One size for all: the chunk's samples at once.
            const quint64 count = std::min(*perChunk, sampleCount - sample);
            // Dividing the room avoids a sum that could overflow: in a file of 1000 bytes, a chunk
            // at 400 has room for 6 samples of 100 bytes, and a seventh fails.
            if (count > (quint64(bytes.size()) - at) / constantSize)
                return false;
            sample += count;
            continue;
        }
        // `at` stays within the file's size after each sample, which keeps the subtraction from
        // wrapping for the next one.
        for (quint64 index = 0; index < *perChunk && sample < sampleCount; ++index, ++sample) {
            const std::optional<quint64> size = sampleSize(sample);
            if (!size || *size > quint64(bytes.size()) - at)
                return false;
            at += *size;
        }
    }
    return true;
}

// What a track of the movie box tells.
struct Track final
{
    // Stays 0 when no track header gives one.
    quint64 identifier = 0;
    quint64 timeScale = 0;
    bool isMedia = false;
};

// Track extends defaults (trex) of a fragmented file, by track.
struct Defaults final
{
    // Used for a track fragment whose own header does not carry the value.
    quint64 duration = 0;
    quint64 size = 0;
};

// Whether every sample of the movie fragment lies within the file; adds the
// time its samples reach to each track's end.
bool fragmentLiesWithin(const Bytes& bytes, const Box& fragment, const std::map<quint64, Defaults>& defaults,
                        std::map<quint64, quint64>& trackEnds)
{
    const std::optional<std::vector<Box>> parts = childrenOf(bytes, fragment);
    if (!parts)
        return false;
    // The end of the data of the fragment's track fragment before.
    std::optional<quint64> previousEnd;
    for (const Box& part : *parts) {
        if (part.type != fourCC("traf"))
            continue;
        const std::optional<std::vector<Box>> boxes = childrenOf(bytes, part);
        const Box* header = boxes ? firstBox(*boxes, fourCC("tfhd")) : nullptr;
        if (!header)
            return false;
        // The top byte is the version; the masks used below touch only the flag bits under it.
        const std::optional<quint64> flags = bytes.u32(header->payload());
        const std::optional<quint64> track = bytes.u32(header->payload() + 4);
        if (!flags || !track || header->payloadSize() < 8)
            return false;
        qint64 at = header->payload() + 8;
        // Reads the optional fields in the order they are stored, so the calls must keep that
        // order. An absent field takes no room: with flags 0x18 the duration is at 8 and the size
        // at 12. A field past the header's end gives none but still moves `at`, which the check
        // after the calls catches.
        const auto field = [&](quint64 flag, int length) -> std::optional<quint64> {
            if (!(*flags & flag))
                return std::nullopt;
            const std::optional<quint64> value = at + length <= header->end() ? bytes.number(at, length) : std::nullopt;
            at += length;
            return value;
        };
        const std::optional<quint64> baseOffset = field(0x1, 8);
        // Called only to step over the field, so that those after it are read from the right
        // place.
        field(0x2, 4);
        const std::optional<quint64> defaultDuration = field(0x8, 4);
        const std::optional<quint64> defaultSize = field(0x10, 4);
        if (at > header->end())
            return false;
        const auto known = defaults.find(*track);
        // The fragment's own value comes first, then the track's trex value, then 0.
        const quint64 sampleDuration = defaultDuration.value_or(known != defaults.end() ? known->second.duration : 0);
        const quint64 sampleSize = defaultSize.value_or(known != defaults.end() ? known->second.size : 0);
        // An explicit offset wins, then the flag that sets the base to the fragment's own start.
        // With neither, data goes on from the end of the track fragment before, or from the
        // fragment's start for the first one.
        quint64 base = baseOffset            ? *baseOffset
                       : (*flags & 0x20000) ? quint64(fragment.offset)
                                             : previousEnd.value_or(quint64(fragment.offset));
        // Without a tfdt box the track goes on from the end its earlier fragments reached, 0 for
        // its first.
        quint64 time = trackEnds[*track];
        if (const Box* decodeTime = firstBox(*boxes, fourCC("tfdt"))) {
            const std::optional<quint64> version = versionOf(bytes, *decodeTime);
            const std::optional<quint64> start = version == 1u ? bytes.u64(decodeTime->payload() + 4)
                                                               : bytes.u32(decodeTime->payload() + 4);
            if (!start || decodeTime->payloadSize() < (version == 1u ? 12 : 8))
                return false;
            time = *start;
        }
        // A run without an offset of its own begins where the run before it ended.
        quint64 dataAt = base;
        for (const Box& run : *boxes) {
            if (run.type != fourCC("trun"))
                continue;
            const std::optional<quint64> runFlags = bytes.u32(run.payload());
            const std::optional<quint64> count = bytes.u32(run.payload() + 4);
            if (!runFlags || !count || run.payloadSize() < 8)
                return false;
            qint64 entry = run.payload() + 8;
            // The unsigned sum handles negative offsets too: base 1000 and offset -8 give 992. A
            // sum below 0 becomes a huge number, which fails once a sample is compared with the
            // file's size.
            if (*runFlags & 0x1) {
                const std::optional<quint64> offset = bytes.u32(entry);
                if (!offset)
                    return false;
                // A signed offset from the base.
                dataAt = base + quint64(qint64(qint32(quint32(*offset))));
                entry += 4;
            }
            // Flags for the first sample only; they change neither place nor time and are stepped
            // over.
            if (*runFlags & 0x4)
                entry += 4;
            // Each of these flags adds 4 bytes to every entry. With 0x300 an entry takes 8 bytes,
            // so 5 samples need 40 left in the run. This bounds the sample loop below by the box's
            // size.
            const int fields = ((*runFlags & 0x100) ? 1 : 0) + ((*runFlags & 0x200) ? 1 : 0)
                               + ((*runFlags & 0x400) ? 1 : 0) + ((*runFlags & 0x800) ? 1 : 0);
            if (entry > run.end() || (fields > 0 && *count > quint64(run.end() - entry) / quint64(fields * 4)))
                return false;
            if (!(*runFlags & 0x300)) {
                // The defaults for every sample: the run at once.
                if (dataAt > quint64(bytes.size())
                    || (sampleSize > 0 && *count > (quint64(bytes.size()) - dataAt) / sampleSize))
                    return false;
                dataAt += *count * sampleSize;
                time += *count * sampleDuration;
                continue;
            }
            for (quint64 sample = 0; sample < *count; ++sample) {
                quint64 duration = sampleDuration;
                quint64 size = sampleSize;
                if (*runFlags & 0x100) {
                    duration = bytes.u32(entry).value_or(0);
                    entry += 4;
                }
                if (*runFlags & 0x200) {
                    size = bytes.u32(entry).value_or(0);
                    entry += 4;
                }
                // The two other fields do not matter for place or duration, but the next entry
                // starts after them.
                entry += ((*runFlags & 0x400) ? 4 : 0) + ((*runFlags & 0x800) ? 4 : 0);
                if (dataAt > quint64(bytes.size()) || size > quint64(bytes.size()) - dataAt)
                    return false;
                dataAt += size;
                time += duration;
            }
        }
        // Kept across tracks: the next track fragment may belong to another track and still take
        // its base from here.
        previousEnd = dataAt;
        // The larger value is kept, since a tfdt may place a fragment earlier than one already
        // passed.
        trackEnds[*track] = std::max(trackEnds[*track], time);
    }
    return true;
}

} // namespace

std::optional<Reading> readMovie(QByteArrayView view)
{
    const Bytes bytes(view);
    return readMovie(bytes);
}

std::optional<Reading> readMovie(const Bytes& bytes)
{
    // The type follows the 4-byte length. A file too short to hold both is not taken for a movie.
    const std::optional<quint64> firstType = bytes.u32(4);
    if (!firstType || !isMovieStart(quint32(*firstType)))
        return std::nullopt;
    // From here on the file counts as a movie, so each failure returns the reading as filled so
    // far instead of none.
    Reading reading;
    // The whole top level is listed first, so moov may stand before or after the media data. A
    // file cut inside its last box already fails here, as that box runs past the end.
    const std::optional<std::vector<Box>> top = boxesIn(bytes, 0, bytes.size());
    if (!top)
        return reading;
    const Box* movie = firstBox(*top, fourCC("moov"));
    if (!movie)
        return reading;
    const std::optional<std::vector<Box>> movieBoxes = childrenOf(bytes, *movie);
    if (!movieBoxes)
        return reading;
    const Box* movieHeader = firstBox(*movieBoxes, fourCC("mvhd"));
    const std::optional<Timing> movieTiming = movieHeader ? timingOf(bytes, *movieHeader) : std::nullopt;
    if (!movieTiming)
        return reading;

    std::map<quint64, Track> tracks;
    for (const Box& box : *movieBoxes) {
        if (box.type != fourCC("trak"))
            continue;
        const std::optional<std::vector<Box>> trackBoxes = childrenOf(bytes, box);
        if (!trackBoxes)
            return reading;
        // Owns the child lists that the box pointers below lead into, so it must outlive their use
        // in this pass.
        std::vector<std::vector<Box>> storage;
        bool broken = false;
        Track track;
        if (const Box* header = firstBox(*trackBoxes, fourCC("tkhd"))) {
            const std::optional<quint64> version = versionOf(bytes, *header);
            // As in the other headers, two times come first: 4 + 8 bytes in version 0, 4 + 16 in
            // version 1.
            if (const std::optional<quint64> identifier = bytes.u32(header->payload() + (version == 1u ? 20 : 12)))
                track.identifier = *identifier;
        }
        if (const Box* mediaHeader = boxOnPath(bytes, *trackBoxes, {fourCC("mdia"), fourCC("mdhd")}, storage, broken)) {
            if (const std::optional<Timing> timing = timingOf(bytes, *mediaHeader))
                track.timeScale = timing->timeScale;
        }
        if (const Box* handler = boxOnPath(bytes, *trackBoxes, {fourCC("mdia"), fourCC("hdlr")}, storage, broken))
            track.isMedia = isMediaHandler(quint32(bytes.u32(handler->payload() + 8).value_or(0)));
        const Box* table =
            boxOnPath(bytes, *trackBoxes, {fourCC("mdia"), fourCC("minf"), fourCC("stbl")}, storage, broken);
        // One check serves the three lookups, as the flag is only ever set, not cleared. A box
        // that is merely missing leaves it false, and the track is then read without what that box
        // would tell.
        if (broken)
            return reading;
        if (table) {
            const std::optional<std::vector<Box>> tableBoxes = childrenOf(bytes, *table);
            if (!tableBoxes || !samplesLieWithin(bytes, *tableBoxes))
                return reading;
        }
        if (track.isMedia)
            ++reading.trackCount;
        // When two tracks share an identifier the first is kept, though both were checked and may
        // both be counted.
        tracks.emplace(track.identifier, track);
    }

    const Box* extends = firstBox(*movieBoxes, fourCC("mvex"));
    if (!extends) {
        reading.isWhole = true;
        // Without a known duration the file is still whole; only its length stays unset.
        if (movieTiming->timeScale > 0 && movieTiming->duration > 0)
            reading.seconds = double(movieTiming->duration) / double(movieTiming->timeScale);
        return reading;
    }

    // A fragmented file: its fragments hold the samples, and last as long
    // as they reach.
    const std::optional<std::vector<Box>> extendsBoxes = childrenOf(bytes, *extends);
    if (!extendsBoxes)
        return reading;
    std::map<quint64, Defaults> defaults;
    for (const Box& box : *extendsBoxes) {
        if (box.type != fourCC("trex"))
            continue;
        // After version and flags come the track, a number not used here, the duration and the
        // size, then default flags: 24 bytes in all.
        const std::optional<quint64> track = bytes.u32(box.payload() + 4);
        const std::optional<quint64> duration = bytes.u32(box.payload() + 12);
        const std::optional<quint64> size = bytes.u32(box.payload() + 16);
        if (!track || !duration || !size || box.payloadSize() < 24)
            return reading;
        defaults[*track] = Defaults{*duration, *size};
    }
    // One map for all fragments: fragmentLiesWithin both reads and raises a track's end, so the
    // fragments have to be passed in file order.
    std::map<quint64, quint64> trackEnds;
    for (const Box& box : *top) {
        if (box.type == fourCC("moof") && !fragmentLiesWithin(bytes, box, defaults, trackEnds))
            return reading;
    }
    reading.isWhole = true;
    double seconds = 0;
    // Each end is in its own track's units: 90000 at a scale of 30000 is 3 seconds. The longest
    // track gives the length; ends of tracks that are unknown or have no scale are left out.
    for (const auto& [identifier, end] : trackEnds) {
        const auto track = tracks.find(identifier);
        if (track != tracks.end() && track->second.timeScale > 0)
            seconds = std::max(seconds, double(end) / double(track->second.timeScale));
    }
    // When the fragments give no length, the movie header's duration is used; if that is 0 too,
    // the length stays unset.
    if (seconds <= 0 && movieTiming->timeScale > 0)
        seconds = double(movieTiming->duration) / double(movieTiming->timeScale);
    if (seconds > 0)
        reading.seconds = seconds;
    return reading;
}

} // namespace ContainerStructure
