#pragma once

#include "Talvo_4/tests/TalvoTestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

// Recordings of IP cameras made at test time: FFmpeg writes a raw H.264
// stream of the test pattern and a sine tone as A-law samples, and the maker
// lays them out as the cameras do: a 16-byte file header, then records of a
// 4-character code, a little-endian signed 32-bit payload size, 8 unused
// bytes and the payload. Video records hold pieces of the stream, audio
// records ("HXAF") 4 prefix bytes and then samples, and an "HXFI" index
// record ends the media.
namespace IPCameraRecording {

// What a recording is made of, as FFmpeg wrote it.
struct Streams final
{
    QByteArray video; // raw H.264, 320x240 at 25 frames a second
    QByteArray audio; // A-law, 8000 Hz, mono
};

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Four seconds of both, made once per test program.
inline const Streams& streams()
{
    static const Streams made = [] {
        QTemporaryDir folder;
        const QString video = folder.filePath(QStringLiteral("stream.h264"));
        const QString audio = folder.filePath(QStringLiteral("samples.alaw"));
        EXPECT_TRUE(TalvoTestSupport::runFFmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc=duration=4:size=320x240:rate=25"), QStringLiteral("-c:v"),
             QStringLiteral("libx264"), QStringLiteral("-f"), QStringLiteral("h264"), video}));
        EXPECT_TRUE(TalvoTestSupport::runFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                 QStringLiteral("sine=duration=4"), QStringLiteral("-ar"),
                                                 QStringLiteral("8000"), QStringLiteral("-ac"), QStringLiteral("1"),
                                                 QStringLiteral("-f"), QStringLiteral("alaw"), audio}));
        return Streams{readAll(video), readAll(audio)};
    }();
    return made;
}

// The bytes the audio records carry before their samples.
inline QByteArray audioPrefix()
{
    return QByteArray("\x01\x00\x50\x00", 4);
}

inline QByteArray fileHeader()
{
    return QByteArray("IPCAM-REC\0\0\0\0\0\0\0", 16);
}

inline QByteArray littleEndian32(qint32 value)
{
    const auto bits = static_cast<quint32>(value);
    QByteArray bytes(4, '\0');
    for (int index = 0; index < 4; ++index)
        bytes[index] = char((bits >> (8 * index)) & 0xff);
    return bytes;
}

// One record; the payload size it announces is the payload's own unless
// told otherwise.
inline QByteArray record(const QByteArray& code, const QByteArray& payload,
                         std::optional<qint32> announcedSize = std::nullopt)
{
    return code.left(4) + littleEndian32(announcedSize.value_or(qint32(payload.size())))
           + QByteArray("\0\0\0\0\0\0\0\0", 8) + payload;
}

inline QByteArray audioRecord(const QByteArray& samples)
{
    return record("HXAF", audioPrefix() + samples);
}

// The records of a whole recording: video pieces of `videoPiece` bytes
// ("HXVF"), each followed by an audio record of `audioPiece` samples, until
// both streams are used up; no file header and no index record.
inline QList<QByteArray> mediaRecords(const Streams& source, qsizetype videoPiece = 3000,
                                      qsizetype audioPiece = 1000)
{
    QList<QByteArray> records;
    qsizetype video = 0;
    qsizetype audio = 0;
    while (video < source.video.size() || audio < source.audio.size()) {
        if (video < source.video.size()) {
            records.append(record("HXVF", source.video.mid(video, videoPiece)));
            video += videoPiece;
        }
        if (audio < source.audio.size()) {
            records.append(audioRecord(source.audio.mid(audio, audioPiece)));
            audio += audioPiece;
        }
    }
    return records;
}

// The whole recording of the streams: header, media records, index.
inline QByteArray recording(const Streams& source = streams())
{
    QByteArray bytes = fileHeader();
    for (const QByteArray& each : mediaRecords(source))
        bytes += each;
    return bytes + record("HXFI", QByteArray(64, '\x7f'));
}

inline bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace IPCameraRecording
