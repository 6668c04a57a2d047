/*
 * Finds out whether the separate FFmpeg build is outdated. check() runs FFmpeg, takes the version
 * from its error output, loads the published version file and lets compare() decide. Each step
 * needs the result of the one before, and the first failure ends the check with an error status.
 * The functions keep no state between calls, so the caller has to prevent overlapping checks.
 */
#include "Talvo_4/SettingsPanes/FFmpegBuildCheck.h"

#include "TalvoKit/TalvoKit.h"

#include "HVCore/Application/Version.h"
#include "HVCore/Application/WebService.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Network/DataLoader.h"
#include "HVCore/Settings/SettingsManager.h"

#include "Spawnery/FFmpegTask.h"
#include "Spawnery/SettingsManager+Spawnery.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace FFmpegBuildCheck {

namespace {

std::optional<QUrl> serviceURL(const QString& path)
{
    const std::optional<QUrl> base = WebService::baseURL();
    return base ? WebService::endpointURL(*base, path) : std::nullopt;
}

} // namespace

// The paths are compared as text, so another spelling of the same file does not count as the
// separate build.
bool isSeparateBuildChosen()
{
    const std::optional<QString> path = HV::SettingsManager::customFFmpegPath(SettingsManager::talvoKit());
    return path && *path == TalvoKit::ffmpegBinaryURL().toLocalFile();
}

// The digits must be grouped four, two, two: an identifier ending in 1234.05.06 gives
// "1234.05.06", one ending in 1234.5.6 gives nothing.
std::optional<QString> installedVersion(const QString& output)
{
    static const QRegularExpression identifier(QStringLiteral(R"(com\.halvard\.talvo\.ffmpeg\.(?<version>\d{4}\.\d{2}\.\d{2}))"));
    const QRegularExpressionMatch match = identifier.match(output);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(QStringLiteral("version"));
}

std::optional<QUrl> versionFileURL()
{
    return serviceURL(QStringLiteral("/talvo/ffmpeg/version.json"));
}

std::optional<QUrl> downloadPageURL()
{
    return serviceURL(QStringLiteral("/talvo/ffmpeg/"));
}

Status compare(const QString& installed, const QVariantMap& versionFile)
{
    const QVariant published = versionFile.value(QStringLiteral("version"));
    // The type is checked instead of converting, so a JSON number is refused just as a missing key
    // is, which yields an invalid variant.
    if (published.typeId() != QMetaType::QString) {
        HVLog([&] {
            return QStringLiteral("Missing version in loaded object: ")
                   + QString::fromUtf8(QJsonDocument::fromVariant(versionFile).toJson(QJsonDocument::Compact));
        });
        return {Status::Kind::error, {}, {}};
    }
    // The version type reads at most three parts and would take "1.2.3.4"
    // as 1.2.3: the shape is checked here.
    static const QRegularExpression threeNumbers(QStringLiteral(R"(^\d+\.\d+\.\d+$)"));
    const QString available = published.toString();
    if (!threeNumbers.match(available).hasMatch()) {
        HVLog([&] { return QStringLiteral("The published FFmpeg version is not three whole numbers: ") + available; });
        return {Status::Kind::error, {}, {}};
    }
    // Equal versions count as up to date: 1234.05.06 installed against 1234.05.06 published needs
    // no update, against 1234.05.07 it does.
    if (Version(installed) >= Version(available))
        return {Status::Kind::upToDate, {}, {}};
    return {Status::Kind::updateAvailable, installed, available};
}

QCoro::Task<Status> check()
{
    const auto failed = [](const QString& reason) {
        HVLog([&] { return QStringLiteral("Failed to retrieve FFmpeg version information: ") + reason + QStringLiteral("."); });
        return Status{Status::Kind::error, {}, {}};
    };
    QString output;
    try {
        // Standard error is the stream captured, because the build prints its identifier there.
        FFmpegTask task({}, Spawnery::OutputSet::error);
        task.setSuppressLogging(true);
        output = (co_await task.run(Spawnery::OutputFormattingOptions{})).output;
    } catch (const std::exception& error) {
        // Exceptions from the run end here as a status, so the awaiting code gets a value to show.
        co_return failed(QString::fromUtf8(error.what()));
    }
    // Checked before the download, so a build without the identifier causes no network request.
    const std::optional<QString> installed = installedVersion(output);
    if (!installed) {
        HVLog([&] { return QStringLiteral("Likely not Talvo build: ") + output; });
        co_return Status{Status::Kind::error, {}, {}};
    }
    const std::optional<QUrl> url = versionFileURL();
    if (!url)
        co_return failed(QStringLiteral("the web service is not configured"));
    QVariantMap versionFile;
    try {
        DataLoader loader(loaderIdentifier);
        versionFile = co_await loader.dictionary(*url);
    } catch (const std::exception& error) {
        co_return failed(QString::fromUtf8(error.what()));
    }
    co_return compare(*installed, versionFile);
}

} // namespace FFmpegBuildCheck
