#pragma once

#include <QString>
#include <QStringList>

// Media files made once per test run with FFmpeg's generated sources, in a
// temporary folder that lives until the tests end.
namespace MediaFixtures {

// Runs FFmpeg with the arguments and gives its exit status; the collected
// standard error goes to `errorOutput` when given.
int runFFmpeg(const QStringList& arguments, QString* errorOutput = nullptr);

// The path of a fixture, made on first use. Names: "mono.m4a", "h264.mp4",
// "hevc.mkv", "vp9.webm", "s71.wav", "cover.mp3", "subrip.mkv",
// "movtext.mp4", "dvdsub.mkv", "anamorphic.mp4", "picture.png", "drawing.svg",
// "document.pdf".
QString path(const QString& name);

// The trimmed "Stream #" lines that `ffmpeg -i` prints for the fixture.
QStringList streamLines(const QString& name);

// The folder that holds the fixtures.
QString folder();

} // namespace MediaFixtures
