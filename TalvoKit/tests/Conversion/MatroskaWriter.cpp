/*
 * Writes a Matroska file from front to back in one pass, then goes back to fill in what was not
 * known at first. Small helpers build elements as bytes, the inner ones first, and write() puts
 * them in the file and notes where each part began. The SeekHead and the Segment's size are
 * written as placeholders and later overwritten in place, which works because sizes and seek
 * positions take eight bytes whatever their value. Frames are seeked over rather than written.
 * What write() returns holds the lengths, times and positions a test compares a reading with.
 */
#include "MatroskaWriter.h"

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace MatroskaWriter {

namespace {

// An element's identifier as written (with its length marker).
QByteArray identifier(quint32 value)
{
    QByteArray bytes;
    // Leading zero bytes are left out and later ones kept: 0xA3 gives one byte, 0x4286 two and
    // 0x1A45DFA3 four.
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (!bytes.isEmpty() || (value >> shift) != 0)
            bytes.append(char(value >> shift));
    }
    return bytes;
}

// A size of eight bytes, or of none known.
QByteArray size(std::optional<quint64> value)
{
    // The first byte, 0x01, says that seven more follow, so 5 becomes 01 00 00 00 00 00 00 05.
    // Seven bytes of FF after it mean that the size is not known. A value must fit in 56 bits.
    QByteArray bytes(1, '\x01');
    for (int shift = 48; shift >= 0; shift -= 8)
        bytes.append(value ? char(*value >> shift) : '\xFF');
    return bytes;
}

QByteArray element(quint32 id, const QByteArray& data)
{
    return identifier(id) + size(quint64(data.size())) + data;
}

QByteArray unsignedElement(quint32 id, quint64 value, int length = 8)
{
    // Highest byte first; bytes above `length` are dropped, so 1000000 in three bytes is 0F 42 40.
    QByteArray data;
    for (int shift = 8 * (length - 1); shift >= 0; shift -= 8)
        data.append(char(value >> shift));
    return element(id, data);
}

QByteArray floatElement(quint32 id, double value)
{
    // The bits are copied to an integer so that the shifts write them highest byte first, whatever
    // the machine's own order.
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return unsignedElement(id, bits);
}

} // namespace

// Needs at least one Cluster and a frame length above zero: it divides by the one and reads the
// last of the others.
Written write(const QString& path, const Shape& shape)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    Written written;
    written.path = path;

    const QByteArray header = element(
        0x1A45DFA3, unsignedElement(0x4286, 1, 1) + unsignedElement(0x42F7, 1, 1) + unsignedElement(0x42F2, 4, 1)
                        + unsignedElement(0x42F3, 8, 1) + element(0x4282, "matroska")
                        + unsignedElement(0x4287, 4, 1) + unsignedElement(0x4285, 2, 1));
    file.write(header);
    // The size comes after the four bytes of the Segment's identifier.
    const qint64 segmentSizeAt = file.pos() + 4;
    file.write(identifier(0x18538067) + size(std::nullopt));
    // Positions in the SeekHead and the Cues count from here, the first byte after the Segment's
    // size, not from the file's start.
    const qint64 segmentStart = file.pos();

    // The frames and their times.
    const qint64 framesPerCluster = std::max<qint64>(1, shape.clusterLength / shape.frameLength);
    const qint64 lastFrames =
        std::max<qint64>(1, shape.lastClusterLength.value_or(shape.clusterLength) / shape.frameLength);
    // With the default shape, 4 frames in each of 16 Clusters make 64; the last begins at 63 * 40
    // = 2520 ms, and the default Duration is one frame more, 2560 ms.
    const qint64 frameCount = framesPerCluster * (shape.clusterCount - 1) + lastFrames;
    const double reached = double((frameCount - 1) * shape.frameMilliseconds);
    written.reachedSeconds = reached / 1000;

    // The SeekHead, its positions filled in once the Cues are written.
    const auto seekEntry = [](quint32 id, quint64 position) {
        return element(0x4DBB, element(0x53AB, identifier(id)) + unsignedElement(0x53AC, position));
    };
    const bool pointed = shape.cues == Cues::pointed;
    const qint64 seekHeadAt = file.pos();
    // The entries must be as many as in the final SeekHead, or overwriting it would run into the
    // Info or leave old bytes before it.
    file.write(element(0x114D9B74, seekEntry(0x1549A966, 0) + seekEntry(0x1654AE6B, 0)
                                       + (pointed ? seekEntry(0x1C53BB6B, 0) : QByteArray())));

    const qint64 infoAt = file.pos();
    // A scale of 1000000 nanoseconds makes one tick a millisecond, so times go in unconverted.
    QByteArray info = unsignedElement(0x2AD7B1, 1000000, 3);
    if (shape.writesDuration) {
        const double duration = shape.durationMilliseconds.value_or(reached + shape.frameMilliseconds);
        info += floatElement(0x4489, duration);
        written.durationSeconds = duration / 1000;
    }
    file.write(element(0x1549A966, info));
    const qint64 tracksAt = file.pos();
    file.write(element(0x1654AE6B, element(0xAE, unsignedElement(0xD7, 1, 1) + unsignedElement(0x73C5, 1, 1)
                                                      + unsignedElement(0x83, 1, 1)
                                                      + element(0x86, "V_UNCOMPRESSED"))));

    // The Clusters, each frame a hole.
    std::vector<std::pair<qint64, qint64>> clusters; // their start and time
    qint64 frame = 0;
    for (int index = 0; index < shape.clusterCount; ++index) {
        const qint64 frames = index + 1 == shape.clusterCount ? lastFrames : framesPerCluster;
        const qint64 time = frame * shape.frameMilliseconds;
        const QByteArray timestamp = unsignedElement(0xE7, quint64(time), 4);
        // Track number, two bytes of time, flags, then the frame. By default a Cluster's data is
        // 13 + 4 * (9 + 262148) = 1048641 bytes, a little over `clusterLength`.
        const qint64 blockLength = 1 + 2 + 1 + shape.frameLength;
        const qint64 blockHeader = 1 + 8;
        const qint64 length = timestamp.size() + frames * (blockHeader + blockLength);
        clusters.emplace_back(file.pos(), time);
        file.write(identifier(0x1F43B675)
                   + size(shape.clustersOfUnknownSize ? std::nullopt : std::optional<quint64>(length)) + timestamp);
        for (qint64 block = 0; block < frames; ++block, ++frame) {
            // Counted from the Cluster's time in 16 signed bits, so a block may lie at most 32767
            // ms in: 820 frames of 40 ms.
            const qint16 relative = qint16(block * shape.frameMilliseconds);
            QByteArray head = identifier(0xA3) + size(quint64(blockLength));
            head += '\x81';
            head += char(quint16(relative) >> 8);
            head += char(relative);
            head += '\x80';
            file.write(head);
            // Moves past the frame without writing; the next write beyond it leaves the hole.
            file.seek(file.pos() + shape.frameLength);
        }
    }
    written.lastCluster = clusters.back().first;
    // What ends in a hole still has its length.
    file.resize(file.pos());

    if (shape.cues != Cues::none) {
        QByteArray points;
        for (const auto& [start, time] : clusters) {
            // Each point pairs a Cluster's time with the position of its identifier, noted before
            // it was written.
            points += element(0xBB, unsignedElement(0xB3, quint64(time), 4)
                                        + element(0xB7, unsignedElement(0xF7, 1, 1)
                                                            + unsignedElement(0xF1, quint64(start - segmentStart))));
        }
        const qint64 cuesAt = file.pos();
        file.write(element(0x1C53BB6B, points));
        if (pointed) {
            file.seek(seekHeadAt);
            file.write(element(0x114D9B74, seekEntry(0x1549A966, quint64(infoAt - segmentStart))
                                               + seekEntry(0x1654AE6B, quint64(tracksAt - segmentStart))
                                               + seekEntry(0x1C53BB6B, quint64(cuesAt - segmentStart))));
        }
    }
    if (!pointed) {
        file.seek(seekHeadAt);
        file.write(element(0x114D9B74, seekEntry(0x1549A966, quint64(infoAt - segmentStart))
                                           + seekEntry(0x1654AE6B, quint64(tracksAt - segmentStart))));
    }
    written.size = file.size();
    // Done last, as the size takes in the Cues; otherwise the placeholder stays and says that the
    // size is not known.
    if (!shape.segmentOfUnknownSize) {
        file.seek(segmentSizeAt);
        file.write(size(quint64(written.size - segmentStart)));
    }
    EXPECT_EQ(file.error(), QFile::NoError) << file.errorString().toStdString();
    return written;
}

} // namespace MatroskaWriter
