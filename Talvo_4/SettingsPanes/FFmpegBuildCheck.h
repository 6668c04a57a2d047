#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <QCoroTask>

#include <optional>

// Whether the maker's separately installed FFmpeg build ("FFmpeg for
// Talvo (GPL)", at TalvoKit::ffmpegBinaryURL()) is the one in use, and
// whether a newer build is published: the build names itself on standard
// error as "com.halvard.talvo.ffmpeg.yyyy.mm.dd", the web service's
// "/talvo/ffmpeg/version.json" holds the published "version". Every failure
// (the run, no identifier, no web service, the download, a version that is
// not three whole numbers) ends in the error state with a log line. Main
// thread.
namespace FFmpegBuildCheck {

struct Status
{
    enum class Kind { idle, checking, error, upToDate, updateAvailable };

    Kind kind = Kind::idle;
    QString currentVersion;   // updateAvailable: the installed build's
    QString availableVersion; // updateAvailable: the published one

    friend bool operator==(const Status&, const Status&) = default;
};

inline const QString loaderIdentifier = QStringLiteral("com.halvard.talvo.ffmpeg.binary.update.check");

// The kit's custom FFmpeg path is the separate build's place (plain paths).
bool isSeparateBuildChosen();
// The version in the build's identifier, the first found in the output.
std::optional<QString> installedVersion(const QString& output);
// Under the web service's base URL; none while none is configured.
std::optional<QUrl> versionFileURL();
std::optional<QUrl> downloadPageURL();
// The published version file against the installed version: up to date
// when as new or newer, else an update; an error (logged) when "version" is
// missing, no text, or not three whole numbers.
Status compare(const QString& installed, const QVariantMap& versionFile);
// Runs the FFmpeg in use with no arguments, reads its identifier, loads
// the version file and compares. Call it only while the separate build is
// chosen.
QCoro::Task<Status> check();

} // namespace FFmpegBuildCheck
