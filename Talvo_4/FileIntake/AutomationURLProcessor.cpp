/*
 * Turns an automation URL into work for the intake. fromURL() accepts a URL with a known action
 * and preset; _convertFile() then brings one file into a source group, while
 * _createStitchingConversion() brings several into a new group. Neither of these asks for
 * permission, so _requestPermission() has to be awaited first and its answer respected. Settings
 * from the query are put on a file in the intake's prepare step, after it has been read. Failures
 * of both actions end in fail(), which logs the reason and opens the callback with success=false.
 */
#include "Talvo_4/FileIntake/AutomationURLProcessor.h"

#include "Talvo_4/FileIntake/AutomationURLConfirmationProcessor.h"
#include "Talvo_4/FileIntake/FileProcessor.h"

#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Media/PictureFile.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Platform/Workspace.h"
#include "TalvoKit/Presets/Preset.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/Queue/Intake.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"
#include "TalvoKit/Values/Crop.h"
#include "TalvoKit/Values/TimeRange.h"

#include "HVCore/Application/AlertError.h"
#include "HVCore/Foundation/URLExtensions.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <cmath>
#include <memory>

namespace {

const QString actionKey = QStringLiteral("action");
const QString presetKey = QStringLiteral("preset");
const QString sourceKey = QStringLiteral("source");
const QString customGroupKey = QStringLiteral("custom_group");
const QString destinationKey = QStringLiteral("destination");
const QString removeOriginalKey = QStringLiteral("remove_original");
const QString trimKey = QStringLiteral("trim");
const QString cropKey = QStringLiteral("crop");
const QString callbackKey = QStringLiteral("callback");
const QString nameKey = QStringLiteral("name");

// Pairs come out in key order, because QMap sorts them: action=convert and preset=Web print as
// ["action": "convert", "preset": "Web"].
QString printed(const QMap<QString, QString>& query)
{
    QStringList pairs;
    for (auto entry = query.cbegin(); entry != query.cend(); ++entry)
        pairs.append(QLatin1Char('"') + entry.key() + QStringLiteral("\": \"") + entry.value() + QLatin1Char('"'));
    return QLatin1Char('[') + pairs.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString errorText(std::exception_ptr error)
{
    return AlertError(std::move(error)).errorDescription();
}

// A decimal number of seconds; none for anything else.
std::optional<double> seconds(const QString& text)
{
    bool isNumber = false;
    const double value = text.toDouble(&isNumber);
    if (!isNumber || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString newIdentifier()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Opens the callback in the background; a failure is logged.
QCoro::Task<> openCallback(QUrl url)
{
    try {
        auto opening = Workspace::open(url);
        co_await opening;
    } catch (...) {
        // Nobody awaits this task when it is started for a failure callback, so an exception that
        // left it would go unnoticed.
        HVLog(QStringLiteral("Failed to call callback URL: ") + errorText(std::current_exception()));
    }
}

// Why the request leaves a file it read out, as its failure says it.
class Refusal final : public HVError
{
public:
    using HVError::HVError;
};

// The reason of a refusal; none for any other error.
std::optional<QString> refusalReason(std::exception_ptr error)
{
    // An exception_ptr can be inspected by type only by throwing it again. It must not be null.
    try {
        std::rethrow_exception(std::move(error));
    } catch (const Refusal& refusal) {
        return refusal.errorDescription();
    } catch (...) {
        return std::nullopt;
    }
}

bool isPlaylist(const QString& path)
{
    // Goes by the name alone, so the file need not exist; "List.M3U8" counts as well.
    const QString extension = QFileInfo(path).suffix().toLower();
    return extension == QLatin1String("m3u") || extension == QLatin1String("m3u8");
}

} // namespace

QString AutomationURLProcessor::rawValue(Action action)
{
    switch (action) {
    case Action::convert:
        return QStringLiteral("convert");
    case Action::stitch:
        return QStringLiteral("stitch");
    }
    return {};
}

// Compares against rawValue(), which keeps the spelling in one place. A new action must be added
// to this list too, or it will not be recognised. Case matters: "Convert" gives none.
std::optional<AutomationURLProcessor::Action> AutomationURLProcessor::actionFromRawValue(const QString& rawValue)
{
    for (Action action : {Action::convert, Action::stitch}) {
        if (AutomationURLProcessor::rawValue(action) == rawValue)
            return action;
    }
    return std::nullopt;
}

AutomationURLProcessor::AutomationURLProcessor(Action action, QMap<QString, QString> query, Preset* preset, QUrl url)
    : m_action(action), m_query(std::move(query)), m_preset(preset), m_url(std::move(url))
{
}

// A URL turned down here leaves a log line and nothing else: its callback is not called, since
// there is no processor yet that could do it.
std::optional<AutomationURLProcessor> AutomationURLProcessor::fromURL(const QUrl& url)
{
    const QMap<QString, QString> query = HV::URL::queryDictionary(url);
    const std::optional<Action> action =
        query.contains(actionKey) ? actionFromRawValue(query.value(actionKey)) : std::nullopt;
    if (!action) {
        HVLog(QStringLiteral("No or invalid action specified in ") + url.toString());
        return std::nullopt;
    }
    Preset* preset = query.contains(presetKey) ? PresetRegistry::shared().presetNamed(query.value(presetKey)) : nullptr;
    if (!preset) {
        HVLog(QStringLiteral("No or invalid preset is set ") + printed(query));
        return std::nullopt;
    }
    return AutomationURLProcessor(*action, query, preset, url);
}

QString AutomationURLProcessor::source() const
{
    // The fallback name stands in for a missing parameter only; an empty "source=" stays empty.
    return m_query.value(sourceKey, QStringLiteral("Gullwing"));
}

std::optional<QUrl> AutomationURLProcessor::callbackURL() const
{
    if (!m_query.contains(callbackKey))
        return std::nullopt;
    // A malformed address is invalid in strict mode, and one without a scheme, such as
    // "done?id=7", is relative. Both count as no callback, and the request itself goes on.
    const QUrl callback(m_query.value(callbackKey), QUrl::StrictMode);
    if (!callback.isValid() || callback.isRelative())
        return std::nullopt;
    return callback;
}

bool AutomationURLProcessor::removesOriginals() const
{
    // Only the exact word "true" asks for removal; "1", "TRUE" or a missing parameter keep the
    // originals.
    return m_query.value(removeOriginalKey) == QLatin1String("true");
}

// A callback that the workspace would not open needs no question by itself, since
// _callFailureCallback() refuses it by the same test. Removing originals needs one in any case.
bool AutomationURLProcessor::needsPermission() const
{
    const std::optional<QUrl> callback = callbackURL();
    return removesOriginals() || (callback && Workspace::canOpen(*callback));
}

std::optional<QString> AutomationURLProcessor::localPath() const
{
    // Decoding turns "/Movies/My%20Film.mov" into "/Movies/My Film.mov". The cleaning at the end
    // then resolves ".." and doubled slashes, so later checks see the plain path.
    const QString path = m_url.path(QUrl::FullyDecoded);
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
        HVLog(QStringLiteral("No absolute file path in ") + m_url.toString());
        return std::nullopt;
    }
    return QDir::cleanPath(path);
}

QStringList AutomationURLProcessor::namedFiles() const
{
    const std::optional<QString> path = localPath();
    if (!path)
        return {};
    if (m_action == Action::convert)
        return {*path};
    QStringList files;
    // Counting stops at the first gap: with file1, file2 and file4 the result holds two files.
    // _createStitchingConversion() counts and joins paths in the same way; the two must stay in
    // step, or the question would list other files than those that are read.
    for (int number = 1; m_query.contains(QStringLiteral("file") + QString::number(number)); ++number)
        files.append(QDir::cleanPath(*path + QLatin1Char('/') + m_query.value(QStringLiteral("file") + QString::number(number))));
    return files;
}

QCoro::Task<bool> AutomationURLProcessor::_requestPermission() const
{
    // No question is asked when the request neither removes nor calls back, or when the user has
    // switched the questions off.
    if (!needsPermission())
        co_return true;
    if (SettingsManager::shared().value(AutomationURLConfirmationProcessor::allowsWithoutAskingKey()))
        co_return true;
    AutomationURLConfirmationProcessor::RequestPayload payload;
    payload.url = m_url;
    payload.source = source();
    payload.files = namedFiles();
    // If the preset has been deleted since the URL was read, the question still shows the name the
    // request gave.
    payload.presetName = m_preset ? m_preset->name() : m_query.value(presetKey);
    payload.removesOriginals = removesOriginals();
    if (const std::optional<QUrl> callback = callbackURL(); callback && Workspace::canOpen(*callback))
        payload.callbackURL = callback;
    // Copied before the wait, so that what follows it uses locals and no member of the processor.
    const QUrl url = m_url;
    auto asking = AutomationURLConfirmationProcessor::shared().requestUserInput(std::move(payload));
    const bool allowed = co_await asking;
    if (!allowed)
        HVLog(QStringLiteral("The user did not allow the automation URL ") + url.toString());
    co_return allowed;
}

bool AutomationURLProcessor::_callFailureCallback() const
{
    const std::optional<QUrl> callback = callbackURL();
    if (!callback)
        return false;
    QMap<QString, QString> query = HV::URL::queryDictionary(*callback);
    query.insert(QStringLiteral("success"), QStringLiteral("false"));
    QUrl url = *callback;
    HV::URL::setQueryDictionary(url, query);
    // Tested on the finished address, the one that would be opened.
    if (!Workspace::canOpen(url)) {
        HVLog(QStringLiteral("Refusing to call callback URL ") + url.toString()
              + QStringLiteral(": only addresses of other applications are opened."));
        return false;
    }
    HVLog(QStringLiteral("Calling callback URL ") + url.toString());
    // QCoro starts a task as soon as it is called and lets it run on after its Task object is
    // gone, so the opening is not awaited. The true returned below therefore means that opening
    // was started, not that it worked.
    QCoro::Task<> opening = openCallback(url);
    Q_UNUSED(opening);
    return true;
}

// Tells three cases apart: true with no destination when the parameter is missing, true with a
// folder when its path is absolute, and false otherwise. An empty "destination=" or "~/Movies" is
// not absolute and gives false, which both callers turn into a failure.
bool AutomationURLProcessor::readDestination(std::optional<QUrl>& destination) const
{
    destination.reset();
    if (!m_query.contains(destinationKey))
        return true;
    const QString folder = m_query.value(destinationKey);
    if (!QDir::isAbsolutePath(folder))
        return false;
    destination = QUrl::fromLocalFile(QDir::cleanPath(folder));
    return true;
}

void AutomationURLProcessor::fail(const QString& reason) const
{
    // Logged first, so the reason is recorded even when there is no callback to tell; the callback
    // itself carries no reason.
    HVLog(QStringLiteral("The automation URL ") + m_url.toString() + QStringLiteral(" failed: ") + reason);
    _callFailureCallback();
}

// Returns false only for a trim that was understood but leaves nothing. A trim that cannot be
// read, such as "10" or "abc:20", is ignored and the file is converted in full.
bool AutomationURLProcessor::applyTrim(MediaFile& file) const
{
    auto* audio = qobject_cast<AudioFile*>(&file);
    if (!audio || !m_query.contains(trimKey))
        return true;
    const QStringList parts = m_query.value(trimKey).split(QLatin1Char(':'));
    if (parts.size() != 2)
        return true;
    const std::optional<double> start = seconds(parts[0]);
    const std::optional<double> end = seconds(parts[1]);
    // The second value of a TimeRange is a length, not an end. For a file of 60 seconds, "10:25"
    // gives start 10 and length 15, ":25" gives 0 and 25, and "10:" gives 10 and 50. A lone ":"
    // matches no branch and is ignored.
    std::optional<TimeRange> range;
    if (parts[0].isEmpty() && end)
        range = TimeRange(0, *end);
    else if (parts[1].isEmpty() && start)
        range = TimeRange(*start, audio->duration() - *start);
    else if (start && end)
        range = TimeRange(*start, *end - *start);
    if (!range)
        return true;
    // A range that holds nothing would only make FFmpeg fail later.
    const bool startsInside = audio->duration() <= 0 || range->start() < audio->duration();
    // "25:10" has the length -15 and is refused, as is "70:80" for a file of 60 seconds. A file
    // whose duration reads 0 or less is spared the test of the start, so "5:8" passes there. The
    // negated comparison also catches a length that is not a number.
    if (!(range->duration() > 0) || !startsInside) {
        HVLog(QStringLiteral("The trim ") + m_query.value(trimKey) + QStringLiteral(" leaves nothing of ")
              + file.url().toLocalFile() + QStringLiteral(", which lasts ") + QString::number(audio->duration())
              + QStringLiteral(" seconds."));
        return false;
    }
    audio->setTimeRange(range);
    return true;
}

void AutomationURLProcessor::applyCrop(MediaFile& file) const
{
    if (!m_query.contains(cropKey))
        return;
    auto* video = qobject_cast<VideoFile*>(&file);
    auto* picture = qobject_cast<PictureFile*>(&file);
    if (!video && !picture)
        return;
    // Text that yields no crop leaves the picture whole; unlike an empty trim, it does not fail
    // the request.
    const std::optional<Crop> crop = Crop::fromAutomationParameter(m_query.value(cropKey));
    if (!crop)
        return;
    if (video)
        video->setCrop(crop);
    else
        picture->setCrop(crop);
}

QCoro::Task<> AutomationURLProcessor::_convertFile() const
{
    // The refusals that need no file to be read come first, so a request they turn down returns
    // before a group is chosen for it.
    if (!m_preset) {
        fail(QStringLiteral("its preset was deleted."));
        co_return;
    }
    const std::optional<QString> path = localPath();
    if (!path) {
        fail(QStringLiteral("it names no file."));
        co_return;
    }
    const QUrl fileURL = QUrl::fromLocalFile(*path);
    // A path that does not exist is no folder either, so it passes this test and is left to the
    // intake.
    if (QFileInfo(*path).isDir()) {
        fail(*path + QStringLiteral(" is a folder, not a file."));
        co_return;
    }
    std::optional<QUrl> destination;
    if (!readDestination(destination)) {
        fail(QStringLiteral("the destination ") + m_query.value(destinationKey) + QStringLiteral(" is no absolute path."));
        co_return;
    }

    // Named, a playlist would bring files the request does not name.
    if (isPlaylist(*path)) {
        fail(*path + QStringLiteral(" is a playlist, not a media file."));
        co_return;
    }

    const QString sourceName = source();
    // For the source "Notes" and the preset "Web" the English name is "From Notes → Web", so
    // requests that agree in both ask for the same group name.
    const QString groupName = Localized(QStringLiteral("From %@"), {sourceName}, HVBundle::main())
                              + QStringLiteral(" \u2192 ") + m_preset->name();

    // The target group is chosen before the file is read, so that requests
    // that interleave while their files are read share it.
    const std::optional<QString> customGroupName =
        m_query.contains(customGroupKey) ? std::optional<QString>(m_query.value(customGroupKey)) : std::nullopt;
    const std::shared_ptr<ConversionGroup> group = Intake::sourceGroup(groupName, customGroupName, sourceName, *m_preset);

    IntakeRequest request;
    request.urls = {fileURL};
    request.takesOutSpecialItems = false;
    request.target = IntakeTarget::toGroup(group);
    request.addingMode = ConversionGroup::FileAddingMode::integration;
    // The processor outlives the intake it awaits.
    request.prepare = [this, destination](MediaFile& file) {
        // Tested again because the preset may have been deleted while the file was being read. A
        // Refusal thrown in this function comes back in the report, where its text becomes the
        // reason of the failure.
        if (!m_preset)
            throw Refusal(QStringLiteral("its preset was deleted."));
        // The file carries the callback from here on; the processor itself calls it only for a
        // failure.
        file.setCallbackURL(callbackURL());
        file.setCustomDestinationURL(destination);
        if (removesOriginals())
            file.setRemoveOriginalAfterConversion(true);
        if (!applyTrim(file))
            throw Refusal(QStringLiteral("its trim leaves nothing to convert."));
        applyCrop(file);
        // Can be tested only now, since the type of the file is known once it has been read.
        if (!m_preset->canHandleMedia(file.mediaFileType()))
            throw Refusal(QStringLiteral("the preset ") + m_preset->name() + QStringLiteral(" cannot convert ")
                          + MediaFile::label(file.mediaFileType()) + QLatin1Char('.'));
        return true;
    };
    auto taking = Intake::take(std::move(request));
    const IntakeReport report = co_await taking;
    if (report.failures.isEmpty())
        co_return;
    // One file was requested, so the first failure tells the story. A Refusal supplies its own
    // words, another error the text made by errorText().
    const std::exception_ptr error = report.failures.first().error;
    fail(refusalReason(error).value_or(errorText(error)));
}

// Works on the whole set: one unsuitable file fails the request, and the trim and crop parameters
// are not looked at. The files are checked by name before the intake begins, so a bad entry is
// found before a group is asked for.
QCoro::Task<> AutomationURLProcessor::_createStitchingConversion() const
{
    if (!m_preset) {
        fail(QStringLiteral("its preset was deleted."));
        co_return;
    }
    if (!m_query.contains(nameKey)) {
        fail(QStringLiteral("it names no group."));
        co_return;
    }
    const std::optional<QString> folder = localPath();
    if (!folder) {
        fail(QStringLiteral("it names no folder."));
        co_return;
    }
    std::optional<QUrl> destination;
    if (!readDestination(destination)) {
        fail(QStringLiteral("the destination ") + m_query.value(destinationKey) + QStringLiteral(" is no absolute path."));
        co_return;
    }

    QList<QUrl> urls;
    QMap<QUrl, QString> values;
    // Runs until the first missing number, as in namedFiles(), so the files keep the order in
    // which they are numbered.
    for (int number = 1;; ++number) {
        const QString key = QStringLiteral("file") + QString::number(number);
        if (!m_query.contains(key))
            break;
        const QString value = m_query.value(key);
        const QUrl fileURL = QUrl::fromLocalFile(QDir::cleanPath(*folder + QLatin1Char('/') + value));
        if (QFileInfo(fileURL.toLocalFile()).isDir() || isPlaylist(fileURL.toLocalFile())) {
            HVLog(QStringLiteral("Failed to load file ") + value + QStringLiteral(": ") + m_url.toString()
                  + QStringLiteral(" names a folder or a playlist, not a media file."));
            fail(QStringLiteral("its file ") + value + QStringLiteral(" cannot be read."));
            co_return;
        }
        urls.append(fileURL);
        // Remembers how the request wrote the name, for the messages below. A file named twice is
        // stitched in twice as far as `urls` goes, but has one entry here.
        values.insert(fileURL, value);
    }
    if (urls.isEmpty()) {
        fail(QStringLiteral("it names no files to stitch."));
        co_return;
    }

    IntakeRequest request;
    request.urls = urls;
    request.takesOutSpecialItems = false;
    // A fresh identifier gives each request its own group, even when two use the same name. The
    // setup function holds copies of the preset pointer and the destination, so it does not depend
    // on the processor.
    request.target = IntakeTarget::toNewGroup(m_query.value(nameKey), newIdentifier(),
                                              [preset = m_preset, destination](ConversionGroup& group) {
                                                  group.setPreset(preset);
                                                  group.modifyCustomizations([](GroupCustomizations& customizations) {
                                                      customizations.isStitching = true;
                                                  });
                                                  group.setDestinationDirectoryURL(destination);
                                              });
    request.addingMode = ConversionGroup::FileAddingMode::integration;
    const std::optional<QUrl> callback = callbackURL();
    request.prepare = [this, callback](MediaFile& file) {
        // Without a callback the file's own value is left untouched.
        if (callback)
            file.setCallbackURL(callback);
        if (removesOriginals())
            file.setRemoveOriginalAfterConversion(true);
        return true;
    };
    // Stitching only some of the files would make an output the request
    // did not ask for.
    request.approveTogether = [this](const QList<std::shared_ptr<MediaFile>>& files) {
        // Runs on the files as a set, after the wait for reading them, which is why the preset is
        // tested once more. Throwing turns the whole set down.
        if (!m_preset)
            throw Refusal(QStringLiteral("its preset was deleted."));
        QList<const MediaFile*> plainFiles;
        for (const std::shared_ptr<MediaFile>& file : files)
            plainFiles.append(file.get());
        // The preset has to suit the type the files have in common, not just that of a single
        // file.
        if (!m_preset->canHandleMedia(commonBaseType(plainFiles)))
            throw Refusal(QStringLiteral("the preset ") + m_preset->name() + QStringLiteral(" cannot stitch these files."));
    };
    auto taking = Intake::take(std::move(request));
    const IntakeReport report = co_await taking;
    if (report.failures.isEmpty())
        co_return;
    const IntakeReport::Failure& failure = report.failures.first();
    // Refusals are sorted out first because their text is already a complete reason and blames no
    // single file.
    if (const std::optional<QString> refused = refusalReason(failure.error)) {
        fail(*refused);
        co_return;
    }
    // Without this test, a failure whose URL the request did not name would be reported with an
    // empty file name.
    if (!values.contains(failure.url)) {
        fail(errorText(failure.error));
        co_return;
    }
    // The detailed error goes to the log together with the URL, while the reason given to fail()
    // just names the file as the request wrote it.
    HVLog(QStringLiteral("Failed to load file ") + values.value(failure.url) + QStringLiteral(": ") + m_url.toString()
          + QLatin1Char(' ') + errorText(failure.error));
    fail(QStringLiteral("its file ") + values.value(failure.url) + QStringLiteral(" cannot be read."));
}
