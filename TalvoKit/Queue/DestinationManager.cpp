/*
 * Decides where a conversion writes: first the folder, then a free name in it. destinationURL()
 * awaits chooseBaseFolder(), which may put a question to the user, follows the links of the
 * answer, adds the relative folders if the settings ask for them, and passes the result to
 * _destinationURL(), which tries names until one is available and then promises it or makes an
 * empty file. Files and presets can be destroyed while a question is open, so guards are tested
 * after each wait. Folders already followed are shared by the whole process for as long as a
 * batch() token lives.
 */
#include "TalvoKit/Queue/DestinationManager.h"

#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Conversion/OutputNames.h"
#include "TalvoKit/Platform/DestinationPanel.h"
#include "TalvoKit/Presets/Preset.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Foundation/FileManagerAdditions.h"
#include "HVCore/Foundation/URLExtensions.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool isMainApplication()
{
    // exists() comes first so that AppSetup() is reached only when there is a setup; a process
    // without one counts as not the main application and gets no question.
    return ApplicationSetup::exists() && AppSetup().isRunningAsMainApplication();
}

bool isAppStoreBuild()
{
    return ApplicationSetup::exists() && AppSetup().buildType() == ApplicationSetup::BuildType::appStore();
}

QString baseName(const MediaFile& file)
{
    // Cuts at the last dot only: "trip.day1.mov" gives "trip.day1", and pathExtensionOf() gives
    // "mov".
    return QFileInfo(file.url().toLocalFile()).completeBaseName();
}

QString pathExtensionOf(const QUrl& url)
{
    return QFileInfo(url.toLocalFile()).suffix();
}

QString cleanFolder(const QUrl& folder)
{
    // Works on the text of the path and follows no links. The result serves as the key of the
    // followed folders and is compared with a candidate's parent folder in _destinationURL(), so
    // both need this one form.
    return QDir::cleanPath(QDir(folder.toLocalFile()).absolutePath());
}

// The folders followed in the batch that is held, by the folder the user
// named, and how many tokens hold it.
struct FollowedFolders final
{
    qsizetype batches = 0;
    QHash<QString, QString> folders;
};

FollowedFolders& followedFolders()
{
    // One instance for the process, without a lock, so its users have to stay on one thread.
    static FollowedFolders followed;
    return followed;
}

// The folder the user named as it is reached now, the links on its way
// (a Videos folder on another disk) followed once: the conversion works in
// the folder itself from here on, and whatever later takes its place is
// never followed. A folder that cannot be reached stays as named, for its
// checks to say why. Within a batch the folder its first name was chosen in
// is the one of every later name.
QUrl resolvedFolder(const QUrl& folder)
{
    FollowedFolders& followed = followedFolders();
    const QString named = cleanFolder(folder);
    // Looked up before the disk is asked: if Videos led to /disk1/v for the first name of a batch,
    // later names go to /disk1/v even when the link has since moved to /disk2/v.
    if (const auto found = followed.folders.constFind(named); found != followed.folders.cend())
        return QUrl::fromLocalFile(*found);
    const QString resolved = QFileInfo(named).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist. Nothing is remembered then, so
    // the next request tries again.
    if (resolved.isEmpty())
        return QUrl::fromLocalFile(named);
    if (followed.batches > 0)
        followed.folders.insert(named, resolved);
    return QUrl::fromLocalFile(resolved);
}

// Reasons that no other name in the same folder can help with.
bool isFolderFailure(int error)
{
    // An error outside this list, such as ENAMETOOLONG, is logged by the callers and does not end
    // the request.
    return error == EACCES || error == EPERM || error == EROFS || error == ENOENT || error == ENOTDIR
           || error == ENOSPC || error == EDQUOT;
}

} // namespace

DestinationManager::DestinationError::DestinationError(QString fileName, QString folder, QString reason)
    : HVError(Localized(QStringLiteral("The output file “%@” cannot be created in %@: %@."),
                        QVariantList{fileName, folder, reason}, HV::Bundle::talvoKit()))
{
}

const DestinationManager& DestinationManager::shared()
{
    static const DestinationManager manager;
    return manager;
}

std::shared_ptr<void> DestinationManager::batch()
{
    ++followedFolders().batches;
    // The pointer held is null, but the deleter still runs when the last copy of the token goes. A
    // token therefore tests as false while it is in force; keep it, don't test it.
    return std::shared_ptr<void>(nullptr, [](void*) {
        FollowedFolders& followed = followedFolders();
        // Batches may overlap: with two tokens alive, the folders are kept until both are gone.
        if (--followed.batches == 0)
            followed.folders.clear();
    });
}

std::optional<QString> DestinationManager::pathComponent(const QString& text)
{
    QString component = text;
    // Replacing comes before the check, so "AC/DC" becomes "AC-DC" and "/" becomes the valid name
    // "-", while "", "." and ".." have no usable form.
    component.replace(QLatin1Char('/'), QLatin1Char('-'));
    component.replace(QChar(u'\0'), QLatin1Char('-'));
    if (component.isEmpty() || component == QLatin1String(".") || component == QLatin1String(".."))
        return std::nullopt;
    return component;
}

// Takes the first answer of: the single file's own destination, its group's folder, the fixed
// folder of the settings, the source's folder, and last the user's choice. An empty result means
// that the question was cancelled or could not be put, or that the first file has gone. The list
// is taken by value so that the coroutine keeps its own across each wait.
QCoro::Task<std::optional<QUrl>> DestinationManager::chooseBaseFolder(MediaFiles files) const
{
    // A caller may hand in a file it does not share; one gone while the
    // question was open has no destination.
    const MediaFile& first = *files.first();
    const QPointer<const MediaFile> firstGuard(&first);
    // With several files, the first one's own destination does not speak for the others.
    if (files.size() == 1 && first.customDestinationURL())
        co_return *first.customDestinationURL();
    auto* group = qobject_cast<ConversionGroup*>(first.group());
    if (group && group->destinationDirectoryURL())
        co_return *group->destinationDirectoryURL();
    const TalvoKitSettings settings = TalvoKitSettings::kit();
    // When saving to the source folder is off and no fixed folder is set, neither return is taken
    // here or below, and the user is asked.
    if (!settings.saveFilesToSourceFolder()) {
        if (const std::optional<QUrl> fixed = settings.fixedDestinationURL())
            co_return *fixed;
    }
    const QUrl sourceFolder = QUrl::fromLocalFile(QFileInfo(first.url().toLocalFile()).absolutePath());
    if (settings.saveFilesToSourceFolder() && HV::URL::isWritable(sourceFolder))
        co_return sourceFolder;
    if (!isMainApplication())
        co_return HV::FileManager::Directories::temporaryDirectory();

    const HVBundle& bundle = HV::Bundle::talvoKit();
    DestinationPanel::Request request;
    request.prompt = Localized(QStringLiteral("Select Destination"), bundle);
    request.message = files.size() == 1
                          ? Localized(QStringLiteral("Select destination for '%@':"),
                                      QVariantList{first.url().fileName()}, bundle)
                          : Localized(QStringLiteral("Select destination for %i files:"),
                                      QVariantList{files.size()}, bundle);
    request.reason = folderQuestionReason(sourceFolder, settings.saveFilesToSourceFolder());
    request.directory = sourceFolder;
    request.applyToGroupTitle = Localized(QStringLiteral("Apply destination to entire group"), bundle);
    // An App Store build accepts any folder in the panel; whether it can be written to shows
    // later, in _destinationURL().
    request.canChoose = [](const QUrl& url) { return isAppStoreBuild() || HV::URL::isWritable(url); };
    // The hooks are copied: one replaced while its question is open stays
    // alive until the answer.
    const DestinationPanel::Presenter presenter = DestinationPanel::presenter();
    if (!presenter) {
        HVLog("No destination panel can be shown; the request counts as cancelled.");
        co_return std::nullopt;
    }
    auto asking = presenter(std::move(request));
    const std::optional<DestinationPanel::Choice> choice = co_await asking;
    // The reference to the first file may dangle after a wait, so the guard has to be tested
    // before the file is read again.
    if (!choice || !firstGuard)
        co_return std::nullopt;
    // Without a warning presenter a folder on a FAT volume is accepted as chosen. The copy lives
    // to the end of this block and so outlasts the wait inside it.
    if (const DestinationPanel::WarningPresenter warn = DestinationPanel::warningPresenter();
        DestinationPanel::isOnFATVolume(choice->folder) && warn) {
        auto warning = warn(
            Localized(QStringLiteral("The file system at this destination has a limit for how large files can be "
                                     "stored on it. If the converted file is larger than the limit, the conversion "
                                     "will fail."),
                      bundle),
            Localized(QStringLiteral("FAT 32 file system has a limit of 4GB and FAT 16 file system has a limit of "
                                     "2GB. It is recommended to select a different destination."),
                      bundle),
            Localized(QStringLiteral("Select Different Destination..."), bundle));
        const bool selectDifferent = co_await warning;
        if (!firstGuard)
            co_return std::nullopt;
        // Starts the whole choice over, so a destination set in the meantime is used without
        // another question. The rejected folder has not reached the group, since that happens
        // further down.
        if (selectDifferent) {
            auto askingAgain = chooseBaseFolder(files);
            co_return co_await askingAgain;
        }
    }
    // The group the file is in now, after the question.
    if (choice->applyToGroup) {
        // The cast gives null for a file without a conversion group; the choice then serves this
        // request alone.
        if (auto* currentGroup = qobject_cast<ConversionGroup*>(first.group()))
            currentGroup->setDestinationDirectoryURL(choice->folder);
    }
    co_return choice->folder;
}

QString DestinationManager::folderQuestionReason(const QUrl& sourceFolder, bool saveToSourceFolder)
{
    const HVBundle& bundle = HV::Bundle::talvoKit();
    // The order matters: with saving to the source folder off, the state of that folder is not why
    // the question came up. With it on, the question follows a failed writability test, so a
    // folder that exists is reported as read-only.
    if (!saveToSourceFolder)
        return Localized(QStringLiteral("No destination folder is set in the settings."), bundle);
    const QString path = sourceFolder.toLocalFile();
    if (!QFileInfo(path).isDir())
        return Localized(QStringLiteral("The folder of the source, “%@”, is missing."), QVariantList{path}, bundle);
    return Localized(QStringLiteral("The folder of the source, “%@”, is read-only."), QVariantList{path}, bundle);
}

QCoro::Task<std::optional<QUrl>> DestinationManager::destinationURL(MediaFiles files, const Preset* preset,
                                                                    std::optional<QString> customFileName,
                                                                    std::optional<QString> pathExtension,
                                                                    Reservation reservation) const
{
    HVAssert([&] { return !files.isEmpty() && files.first() != nullptr; }, QStringLiteral("no files for a destination"));
    // Set before the first wait. A null preset is a valid argument, which is why the test below
    // tells "none given" from "destroyed meanwhile".
    const QPointer<const Preset> presetGuard(preset);
    auto choosing = chooseBaseFolder(files);
    const std::optional<QUrl> base = co_await choosing;
    if (!base)
        co_return std::nullopt;
    if (preset != nullptr && !presetGuard) {
        HVLog("The preset went away while the destination was asked; no name is reserved.");
        co_return std::nullopt;
    }
    QUrl folder = resolvedFolder(*base);
    if (TalvoKitSettings::kit().preserveRelativeDirectoryStructure()) {
        QStringList components;
        for (const QString& component : files.first()->relativePathComponents()) {
            // A name that is not usable as it stands is dropped, not altered as a file name would
            // be: "Trips", "..", "2021" adds Trips/2021 to the folder.
            if (component.contains(QLatin1Char('/')) || component.contains(QChar(u'\0'))
                || !pathComponent(component)) {
                HVLog([&] { return QStringLiteral("Leaving out the folder name \"%1\" of the relative path.").arg(component); });
                continue;
            }
            components.append(component);
        }
        folder = HV::URL::appendingPathComponents(folder, components);
        // Makes the folders on disk at once, even for a name that is only promised. The result is
        // not read; a folder that could not be made shows up in the access check of
        // _destinationURL().
        QDir().mkpath(folder.toLocalFile());
    }
    // No wait follows, so the file and preset checked above stay valid throughout this call. A
    // DestinationError thrown in it reaches whoever awaits the task.
    co_return _destinationURL(files, folder, preset, customFileName, pathExtension, reservation);
}

QUrl DestinationManager::_destinationURL(const MediaFiles& files, const QUrl& baseURL, const Preset* preset,
                                         const std::optional<QString>& customFileName,
                                         const std::optional<QString>& pathExtension,
                                         Reservation reservation) const
{
    const MediaFile& first = *files.first();
    const QString sourceName = baseName(first);
    QString stem;
    // A custom file name that is given but empty means the source's name; the file's own
    // customName() counts only when none is given.
    if (customFileName)
        stem = customFileName->isEmpty() ? sourceName : *customFileName;
    else
        stem = first.customName() && !first.customName()->isEmpty() ? *first.customName() : sourceName;
    const std::optional<QString> safeStem = pathComponent(stem);
    // A stem of ".." falls back to the source's name. A source called ".mov" has an empty base
    // name, which leaves "Untitled".
    stem = safeStem ? *safeStem : pathComponent(sourceName).value_or(QStringLiteral("Untitled"));

    // An extension given as empty means none, and then the dot is left out too; only an absent one
    // falls back to the source's.
    const QString extension = pathExtension ? *pathExtension : pathExtensionOf(first.url());
    const QString folder = cleanFolder(baseURL);
    auto presetSuffix = [&] {
        if (preset == nullptr || !TalvoKitSettings::kit().includePresetNameInFileName())
            return QString();
        // A preset named "Fast/HD" adds " - Fast-HD".
        return QStringLiteral(" - ") + pathComponent(preset->name()).value_or(QString());
    };
    const QString dottedExtension = extension.isEmpty() ? QString() : QLatin1Char('.') + extension;
    OutputNames::Recipe recipe{folder, stem, presetSuffix(), dottedExtension, 0};
    QString path = OutputNames::pathOf(recipe);
    // The candidate must name a file directly inside the base folder.
    if (QDir::cleanPath(QFileInfo(path).absolutePath()) != folder) {
        recipe.stem = pathComponent(sourceName).value_or(QStringLiteral("Untitled"));
        path = OutputNames::pathOf(recipe);
    }
    // Nothing is made here: the folder must take a new file, and the name
    // is promised until the conversion makes its file (or ends).
    const QByteArray encodedFolder = QFile::encodeName(folder);
    // Making a file in a folder takes both write and search permission on it. errno is saved
    // straight away, before the logging can change it.
    if (::access(encodedFolder.constData(), W_OK | X_OK) != 0) {
        const int error = errno;
        const QString failure = QString::fromLocal8Bit(std::strerror(error));
        HVLog([&] { return QStringLiteral("Failed to check reachability for %1: %2").arg(path, failure); });
        if (isFolderFailure(error))
            throw DestinationError(QFileInfo(path).fileName(), folder, failure);
    }
    // Ends at the first name that is not taken. Taken without an error means in use, so the
    // counter goes up and the next name is tried. Taken with an error means the check itself
    // failed: a folder failure throws, since counting on would meet it again and again, and for
    // other errors the current name is kept.
    for (;;) {
        int error = 0;
        const OutputNames::Availability available = OutputNames::availability(path, error);
        if (available != OutputNames::Availability::taken)
            break;
        if (error != 0) {
            const QString failure = QString::fromLocal8Bit(std::strerror(error));
            HVLog([&] { return QStringLiteral("Failed to check reachability for %1: %2").arg(path, failure); });
            if (isFolderFailure(error))
                throw DestinationError(QFileInfo(path).fileName(), folder, failure);
            break;
        }
        // The preset's name is read again for each candidate.
        ++recipe.counter;
        recipe.presetSuffix = presetSuffix();
        path = OutputNames::pathOf(recipe);
    }
    // A promise leaves the disk untouched and hands over the recipe along with the path.
    if (reservation == Reservation::promise) {
        OutputNames::promise(path, recipe);
        return QUrl::fromLocalFile(path);
    }
    // The empty file at once (or the abandoned one found there), which the
    // caller writes into right away; no later request of this process takes
    // it over while it is there.
    OutputNames::madeEmptyFile(path);
    // O_EXCL makes the call fail with EEXIST if anything has the name, even a link, so nothing
    // existing is opened or emptied. EEXIST is accepted below because an abandoned file may be
    // taken over. The descriptor is closed at once, as only the file's presence counts.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
        ::close(descriptor);
    } else if (const int error = errno; error != EEXIST) {
        const QString failure = QString::fromLocal8Bit(std::strerror(error));
        HVLog([&] { return QStringLiteral("Failed to check reachability for %1: %2").arg(path, failure); });
        // Other errors are only logged and the URL is still returned, so a caller cannot take the
        // file's presence for granted.
        if (isFolderFailure(error))
            throw DestinationError(QFileInfo(path).fileName(), folder, failure);
    }
    return QUrl::fromLocalFile(path);
}
