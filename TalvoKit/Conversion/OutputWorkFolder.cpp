#include "TalvoKit/Conversion/OutputWorkFolder.h"
#include "TalvoKit/Conversion/OutputWorkFolder+Internal.h"

#include "TalvoKit/Bundle+TalvoKit.h"

#include "HVCore/Foundation/UnnamedFile.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVError.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/DescriptorLink.h"
#include "HVCore/System/HandedLinks.h"
#include "HVCore/System/TemporaryDirectoryManager.h"
#include "HVCore/Text/CharacterExtensions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

using namespace OutputWorkFolderSupport;

// The folder in a work folder that holds a second name of each file claimed
// for it, under the name it was claimed at.
constexpr char claimsFolderName[] = ".claimed";

bool commitsClosed = false;

// The work folders that live: removed when the application object goes, so
// that a run that ends before its conversions do leaves none behind. Never
// destroyed: folders that live to the program's end leave it in the static
// clean-up.
QSet<OutputWorkFolder*>& liveFolders()
{
    static auto* const folders = new QSet<OutputWorkFolder*>;
    return *folders;
}

void discardLiveFolders()
{
    const QSet<OutputWorkFolder*> folders = std::exchange(liveFolders(), {});
    for (OutputWorkFolder* folder : folders)
        folder->discard();
    removeLeftovers();
}

// Live and left-over work folders go when the application object does.
void removeWhenTheApplicationGoes()
{
    static const bool registered = [] {
        qAddPostRoutine(discardLiveFolders);
        return true;
    }();
    Q_UNUSED(registered);
}

// Removes the empty files that the dead run of the work folder (open at
// `work`) claimed in the destination and recorded: each that is still the
// recorded file at its name, a regular file of this user's, empty, and that
// no process holds (a live run that took it over holds its lock). A record
// that is not such a file, or a name that holds anything else, is left.
void removeDeadRunsClaims(int destination, int work)
{
    const int records = ::openat(work, claimsFolderName, folderFlags);
    if (records < 0)
        return;
    DIR* const entries = ::fdopendir(records);
    if (!entries) {
        ::close(records);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const char* const name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat recorded {};
        struct stat there {};
        if (::fstatat(::dirfd(entries), name, &recorded, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(recorded.st_mode)
            || ::fstatat(destination, name, &there, AT_SYMLINK_NOFOLLOW) != 0 || !isSameFile(there, recorded))
            continue;
        const int claimed = ::openat(destination, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (claimed < 0)
            continue;
        // Looked at again once it is locked: it must still be the recorded
        // file at the name, and still empty.
        struct stat held {};
        if (::flock(claimed, LOCK_EX | LOCK_NB) == 0 && ::fstat(claimed, &held) == 0 && isSameFile(held, recorded)
            && S_ISREG(held.st_mode) && held.st_size == 0 && held.st_uid == ::geteuid()
            && ::fstatat(destination, name, &there, AT_SYMLINK_NOFOLLOW) == 0 && isSameFile(there, held)
            && ::unlinkat(destination, name, 0) == 0)
            HVLog([&] { return QStringLiteral("Removed the empty file an ended run claimed: ") + QFile::decodeName(name); });
        ::close(claimed);
    }
    ::closedir(entries);
}

// Removes the work folders of this user's runs that ended without removing
// theirs (a run that was killed): a folder whose lock nobody holds.
void removeAbandonedFolders(int destination)
{
    const int listing = ::openat(destination, ".", folderFlags);
    if (listing < 0)
        return;
    DIR* const entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    const QByteArray prefix = QFile::encodeName(OutputWorkFolder::namePrefix());
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(prefix))
            continue;
        const int folder = ::openat(destination, name.constData(), folderFlags);
        if (folder < 0)
            continue;
        // The lock is held until the folder is gone.
        struct stat own {};
        if (::fstat(folder, &own) == 0 && own.st_uid == ::geteuid() && ::flock(folder, LOCK_EX | LOCK_NB) == 0
            && isNamed(destination, name, folder)) {
            HVLog(QStringLiteral("Removing the work folder an ended run left: ") + QFile::decodeName(name));
            removeDeadRunsClaims(destination, folder);
            removeEntry(destination, name.constData());
        }
        ::close(folder);
    }
    ::closedir(entries);
}

using FolderIdentity = std::pair<quint64, quint64>;

// The destination folders conversions of this process write into, and how
// many do: each holds the folder open while it lives, so that its number
// cannot be another folder's meanwhile.
QHash<FolderIdentity, int>& enteredFolders()
{
    static QHash<FolderIdentity, int> folders;
    return folders;
}

// The destination folders swept whose conversions have all ended, by their
// birth time: a folder made later in the place of one that went can have
// the same number, never the same birth as well. A few at most.
QHash<FolderIdentity, QPair<qint64, quint32>>& sweptFolders()
{
    static QHash<FolderIdentity, QPair<qint64, quint32>> folders;
    return folders;
}

// The birth time of the folder open at the descriptor, where its volume
// keeps one.
std::optional<QPair<qint64, quint32>> birthTime(int folder)
{
    struct statx status {};
    if (::statx(folder, "", AT_EMPTY_PATH, STATX_BTIME, &status) != 0 || (status.stx_mask & STATX_BTIME) == 0
        || (status.stx_btime.tv_sec == 0 && status.stx_btime.tv_nsec == 0))
        return std::nullopt;
    return QPair<qint64, quint32>{status.stx_btime.tv_sec, status.stx_btime.tv_nsec};
}

// Whether a volume can take one more entry (a link): a full temporary
// folder must not keep a conversion from writing to a destination that has
// room.
bool hasRoomForAnEntry(const QString& folder)
{
    struct statvfs volume {};
    if (::statvfs(QFile::encodeName(folder).constData(), &volume) != 0)
        return false;
    return volume.f_bavail > 0 && (volume.f_files == 0 || volume.f_favail > 0);
}

} // namespace

namespace OutputWorkFolderSupport {

// The folder of links of a conversion's key, chosen when its writers' path
// is first made and kept for the key: the private temporary folder's, or,
// when that volume has no room left, one in the user's own cache folder.
QString linkFolderPath(const QString& key)
{
    static QHash<QString, QString> chosen;
    if (const auto found = chosen.constFind(key); found != chosen.cend())
        return *found;
    const QString temporary = TemporaryDirectoryManager::temporaryDirectoryPath();
    QString folder = QDir(temporary).filePath(QStringLiteral("Outputs"));
    if (!hasRoomForAnEntry(temporary)) {
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        if (!cache.isEmpty() && QDir().mkpath(cache)) {
            HVLog([&] { return QStringLiteral("The temporary folder is full; the outputs' links go to ") + cache; });
            folder = QDir(cache).filePath(QStringLiteral("Outputs"));
        }
    }
    chosen.insert(key, folder);
    return folder;
}

} // namespace OutputWorkFolderSupport

namespace {

// The folder of links, made when missing and opened without following a
// link: in the private temporary folder relative to the descriptor it is
// held by (its path is not looked up again, and it must still name that
// folder, as the writers are given paths through it), elsewhere by its path.
// -1 with errno set when it is not a real folder of the user's own.
int openLinkFolder(const QString& links)
{
    const int temporary = TemporaryDirectoryManager::temporaryDirectoryDescriptor();
    const bool inTemporary =
        temporary >= 0 && QFileInfo(links).absolutePath() == TemporaryDirectoryManager::temporaryDirectoryPath();
    if (inTemporary && !TemporaryDirectoryManager::isAtItsPath()) {
        errno = ENOTDIR;
        return -1;
    }
    const int parent = inTemporary ? temporary : AT_FDCWD;
    const QByteArray name = QFile::encodeName(inTemporary ? QFileInfo(links).fileName() : links);
    if (::mkdirat(parent, name.constData(), 0700) != 0 && errno != EEXIST)
        return -1;
    const int folder = ::openat(parent, name.constData(), folderFlags);
    struct stat status {};
    if (folder < 0 || ::fstat(folder, &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
        if (folder >= 0)
            ::close(folder);
        errno = ENOTDIR;
        return -1;
    }
    return folder;
}

// Removes the links that runs which ended left in the folder of links (once
// a process): a link to a descriptor of a process that is gone.
void removeLinksOfEndedRuns(const QString& links)
{
    static bool removed = false;
    if (std::exchange(removed, true))
        return;
    const QDir folder(links);
    for (const QFileInfo& entry : folder.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (!entry.isSymLink())
            continue;
        const QStringList target = entry.symLinkTarget().split(u'/', Qt::SkipEmptyParts);
        bool isNumber = false;
        const pid_t owner = target.size() == 4 && target.first() == u"proc" ? pid_t(target.at(1).toInt(&isNumber)) : 0;
        if (isNumber && owner > 0 && ::kill(owner, 0) != 0 && errno == ESRCH)
            QFile::remove(entry.filePath());
    }
    // A handed writers' link (to a /dev/fd of its own) goes with its
    // partner.
    const QString handedSuffix = QStringLiteral("-handed");
    for (const QFileInfo& entry : folder.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (!entry.isSymLink() || !entry.fileName().endsWith(handedSuffix))
            continue;
        const QFileInfo partner(entry.filePath().chopped(handedSuffix.size()));
        if (!partner.isSymLink() && !partner.exists())
            QFile::remove(entry.filePath());
    }
}

} // namespace

QString OutputWorkFolder::namePrefix()
{
    return QStringLiteral(".talvo-work-");
}

QString OutputWorkFolder::writerPath(const QString& key, const QString& outputPath)
{
    return QDir(linkFolderPath(key)).filePath(key + u'/' + QFileInfo(outputPath).fileName());
}

QString OutputWorkFolder::handedWriterPath(const QString& key, const QString& outputPath)
{
    return QDir(linkFolderPath(key)).filePath(key + QStringLiteral("-handed/") + QFileInfo(outputPath).fileName());
}

OutputWorkFolder::OutputWorkFolder() = default;

std::unique_ptr<OutputWorkFolder> OutputWorkFolder::make(const QString& key, const QString& outputPath, int folder,
                                                         bool outputIsFolder)
{
    const QFileInfo output(outputPath);
    const QString folderPath = output.absolutePath();
    refillReserve();
    std::unique_ptr<OutputWorkFolder> made(new OutputWorkFolder);
    made->m_destinationFolderPath = folderPath;
    made->m_outputName = output.fileName();
    made->m_writerPath = writerPath(key, outputPath);
    made->m_linkPath = QFileInfo(made->m_writerPath).absolutePath();
    made->m_handedLinkPath = QFileInfo(handedWriterPath(key, outputPath)).absolutePath();
    const auto fail = [&](int error) {
        throw HVError(kitText(QStringLiteral("The output file “%@” cannot be created in %@: %@."),
                              {made->m_outputName, folderPath, errorText(error)}));
    };
    // A folder replaced by a link is not followed.
    made->m_destinationFolder = folder >= 0 ? ::fcntl(folder, F_DUPFD_CLOEXEC, 0)
                                            : ::open(QFile::encodeName(folderPath).constData(), folderFlags);
    if (made->m_destinationFolder < 0) {
        if (errno == ELOOP || errno == ENOTDIR)
            throw HVError(kitText(QStringLiteral("The destination folder %@ is no longer a folder; nothing was written there."),
                                  {folderPath}));
        fail(errno);
    }
    made->enterDestination();

    // Made, opened without following a link, locked, and only then known to
    // be this run's: another run that met it in between may have taken it
    // for an abandoned one. One that fails a check goes at once, while it is
    // still the folder of its name; a few tries, and the last check that
    // failed says why the output cannot be made.
    constexpr int tries = 8;
    QString cause;
    Reach reach = Reach::userAlone;
    for (int attempt = 0; attempt < tries && made->m_folder < 0; ++attempt) {
        const QString name = randomName();
        const QByteArray encoded = QFile::encodeName(name);
        if (::mkdirat(made->m_destinationFolder, encoded.constData(), 0700) != 0) {
            if (errno != EEXIST)
                fail(errno);
            cause = errorText(errno);
            continue;
        }
        const int created = ::openat(made->m_destinationFolder, encoded.constData(), folderFlags);
        if (created < 0) {
            cause = errorText(errno);
            ::unlinkat(made->m_destinationFolder, encoded.constData(), AT_REMOVEDIR);
            continue;
        }
        if (const std::optional<QString> problem = unusableBecause(made->m_destinationFolder, encoded, created, reach)) {
            HVLog([&] { return QStringLiteral("The work folder ") + name + QStringLiteral(" cannot be used: ") + *problem; });
            if (holdsAtName(made->m_destinationFolder, encoded, created))
                removeEntry(made->m_destinationFolder, encoded.constData());
            ::close(created);
            cause = *problem;
            continue;
        }
        made->m_folder = created;
        made->m_folderName = name;
    }
    if (made->m_folder < 0)
        throw HVError(kitText(QStringLiteral("The output file “%@” cannot be created in %@: %@."),
                              {made->m_outputName, folderPath, cause}));
    removeWhenTheApplicationGoes();
    liveFolders().insert(made.get());

    // The link to the folder's descriptor, where the process's own folders
    // are; without /proc, to its path (the folder is this user's alone).
    // Said of the folder of links where one cannot be made there: that
    // folder, not the destination, takes no link.
    const QString links = QFileInfo(made->m_linkPath).absolutePath();
    const auto failInLinks = [&](int error) {
        throw HVError(kitText(QStringLiteral("The output file “%@” cannot be created in %@: %@."),
                              {made->m_outputName, links, errorText(error)}));
    };
    const int linkFolder = openLinkFolder(links);
    if (linkFolder < 0 && errno == ENOTDIR)
        throw HVError(kitText(QStringLiteral("The output file “%@” cannot be created in %@: %@."),
                              {made->m_outputName, folderPath,
                               kitText(QStringLiteral("the private temporary folder %@ was removed or is not this "
                                                      "user's"),
                                       {QFileInfo(links).absolutePath()})}));
    if (linkFolder < 0)
        failInLinks(errno);
    removeLinksOfEndedRuns(links);
    // The writers the folder's descriptor is handed to get a link to their
    // own /dev/fd, which they reach wherever they run.
    const std::optional<DescriptorLink::Targets> targets = DescriptorLink::targetsOf(made->m_folder);
    const QByteArray target = targets ? targets->own : QFile::encodeName(QDir(folderPath).filePath(made->m_folderName));
    const QByteArray handedTarget = targets ? targets->handed : target;
    const QByteArray link = QFile::encodeName(QFileInfo(made->m_linkPath).fileName());
    const QByteArray handedLink = QFile::encodeName(QFileInfo(made->m_handedLinkPath).fileName());
    try {
        if (reach == Reach::others) {
            HVLog([&] {
                return QStringLiteral("Other users may write into the work folder in ") + folderPath
                       + QStringLiteral(": the output is made there by the kit and written through a private name.");
            });
            made->prepareSharedOutput(outputIsFolder, linkFolder, link, handedLink);
            ::close(linkFolder);
            return made;
        }
        made->takeStagedEntries(target);
    } catch (...) {
        ::close(linkFolder);
        throw;
    }
    ::unlinkat(linkFolder, link.constData(), 0);
    ::unlinkat(linkFolder, handedLink.constData(), 0);
    const bool linked = ::symlinkat(target.constData(), linkFolder, link.constData()) == 0
                        && ::symlinkat(handedTarget.constData(), linkFolder, handedLink.constData()) == 0;
    const int linkError = errno;
    ::close(linkFolder);
    if (!linked)
        failInLinks(linkError);
    if (handedTarget != target)
        HandedLinks::add(made->m_linkPath, made->m_handedLinkPath, made->m_folder);
    return made;
}

std::optional<QString> OutputWorkFolder::lostLinkText() const
{
    // The link of this process's own and the one the writers are handed:
    // either gone is the cause.
    const auto went = [](const QString& link) {
        struct stat status {};
        return !link.isEmpty() && ::lstat(QFile::encodeName(link).constData(), &status) != 0 && errno == ENOENT;
    };
    if (!went(m_linkPath) && !went(m_handedLinkPath))
        return std::nullopt;
    return kitText(QStringLiteral("“%@” could not be written: its writers' link in the private temporary folder %@ was "
                                  "removed during the conversion; nothing was written to %@."),
                   {m_outputName, QDir::cleanPath(TemporaryDirectoryManager::temporaryDirectoryPath()),
                    m_destinationFolderPath});
}

OutputWorkFolder::~OutputWorkFolder()
{
    discard();
}

void OutputWorkFolder::discard()
{
    liveFolders().remove(this);
    removePrivateOutput();
    if (!m_linkPath.isEmpty())
        HandedLinks::remove(m_linkPath);
    for (QString* link : {&m_linkPath, &m_handedLinkPath}) {
        if (!link->isEmpty())
            ::unlink(QFile::encodeName(std::exchange(*link, {})).constData());
    }
    // What an earlier removal could not take goes first: it may free what
    // this one needs.
    removeLeftovers();
    const bool removed = m_folder < 0 || removeWorkFolder(m_destinationFolder, m_folder, QFile::encodeName(m_folderName));
    const int removalError = errno;
    leaveDestination();
    if (!removed) {
        HVLog([&] {
            return QStringLiteral("The work folder ") + m_folderName + QStringLiteral(" in ") + m_destinationFolderPath
                   + QStringLiteral(" could not be removed yet: ") + errorText(removalError);
        });
        holdLeftover(std::exchange(m_destinationFolder, -1), std::exchange(m_folder, -1), QFile::encodeName(m_folderName));
        removeWhenTheApplicationGoes();
        return;
    }
    if (m_folder >= 0)
        ::close(std::exchange(m_folder, -1));
    if (m_destinationFolder >= 0)
        ::close(std::exchange(m_destinationFolder, -1));
}

void OutputWorkFolder::enterDestination()
{
    struct stat status {};
    if (::fstat(m_destinationFolder, &status) != 0)
        return;
    const FolderIdentity identity{quint64(status.st_dev), quint64(status.st_ino)};
    m_destinationIdentity = identity;
    // Swept when the first conversion into it comes, unless it is the very
    // folder swept before.
    if (enteredFolders()[identity]++ > 0)
        return;
    const std::optional<QPair<qint64, quint32>> born = birthTime(m_destinationFolder);
    const std::optional<QPair<qint64, quint32>> swept =
        sweptFolders().contains(identity) ? std::optional(sweptFolders().take(identity)) : std::nullopt;
    if (born && swept == born)
        return;
    removeAbandonedFolders(m_destinationFolder);
}

void OutputWorkFolder::leaveDestination()
{
    const std::optional<FolderIdentity> identity = std::exchange(m_destinationIdentity, std::nullopt);
    if (!identity)
        return;
    const auto entered = enteredFolders().find(*identity);
    if (entered == enteredFolders().end() || --*entered > 0)
        return;
    enteredFolders().erase(entered);
    constexpr qsizetype rememberedAtMost = 256;
    if (const std::optional<QPair<qint64, quint32>> born = birthTime(m_destinationFolder)) {
        if (sweptFolders().size() >= rememberedAtMost)
            sweptFolders().clear();
        sweptFolders().insert(*identity, *born);
    }
}

bool OutputWorkFolder::recordClaim(int claimedFile)
{
    const QByteArray name = QFile::encodeName(m_outputName);
    if (claimedFile < 0 || m_folder < 0 || name == claimsFolderName)
        return false;
    if (::mkdirat(m_folder, claimsFolderName, 0700) != 0 && errno != EEXIST)
        return false;
    const int records = ::openat(m_folder, claimsFolderName, folderFlags);
    if (records < 0)
        return false;
    struct stat claimed {};
    bool recorded = ::fstat(claimedFile, &claimed) == 0 && HV::UnnamedFile::nameIn(claimedFile, records, name);
    // Without /proc the second name is made from the first, and kept only
    // when it names the claimed file.
    if (!recorded && errno == ENOENT)
        recorded = ::linkat(m_destinationFolder, name.constData(), records, name.constData(), 0) == 0;
    const int error = errno;
    struct stat second {};
    if (recorded
        && (::fstatat(records, name.constData(), &second, AT_SYMLINK_NOFOLLOW) != 0 || !isSameFile(second, claimed))) {
        ::unlinkat(records, name.constData(), 0);
        recorded = false;
    }
    if (!recorded) {
        HVLog([&] {
            return QStringLiteral("The claim of ") + m_outputName + QStringLiteral(" is not recorded: ") + errorText(error);
        });
    }
    ::close(records);
    return recorded;
}

void OutputWorkFolder::commit(bool outputIsFolder)
{
    if (commitsClosed)
        throw HVError(QStringLiteral("The run ended before the output was finished."));
    // The folder at the destination's path must still be the one the output
    // was made in: an output moved elsewhere would not be where it is said
    // to be.
    struct stat there {};
    struct stat held {};
    if (::lstat(QFile::encodeName(m_destinationFolderPath).constData(), &there) != 0
        || ::fstat(m_destinationFolder, &held) != 0 || !isSameFile(there, held))
        throw HVError(kitText(
            QStringLiteral("The destination folder %@ was moved or replaced during the conversion; nothing was written there."),
            {m_destinationFolderPath}));
    const QByteArray name = QFile::encodeName(m_outputName);
    if (m_workFile) {
        placeSharedFile();
        discard();
        return;
    }
    if (!outputIsFolder) {
        if (::renameat(m_folder, name.constData(), m_destinationFolder, name.constData()) != 0) {
            const int error = errno;
            throw HVError(kitText(QStringLiteral("The output file “%@” cannot be created in %@: %@."),
                                  {m_outputName, m_destinationFolderPath, errorText(error)}));
        }
        discard();
        return;
    }
    // A folder must arrive with all it holds: a volume may move a folder's
    // entry and lose what it held (FAT through FUSE), and then what arrived
    // goes again.
    // Written in the private folder where others may write into the work
    // folder: copied in first, under a name of its own.
    const QByteArray workName = m_shared ? copyInSharedFolder() : name;
    const QList<QByteArray> holds = entryNames(m_folder, workName);
    const int output = ::openat(m_folder, workName.constData(), folderFlags);
    if (output < 0 || moveFolderOntoFreeName(m_folder, workName, m_destinationFolder, name) != 0) {
        const int error = errno;
        if (output >= 0)
            ::close(output);
        throw HVError(kitText(QStringLiteral("The output file “%@” cannot be created in %@: %@."),
                              {m_outputName, m_destinationFolderPath, errorText(error)}));
    }
    const QList<QByteArray> arrived = entryNames(m_destinationFolder, name);
    if (!std::includes(arrived.cbegin(), arrived.cend(), holds.cbegin(), holds.cend())) {
        if (isNamed(m_destinationFolder, name, output))
            removeEntry(m_destinationFolder, name.constData());
        ::close(output);
        throw HVError(kitText(QStringLiteral("The output file “%@” cannot be created in %@: %@."),
                              {m_outputName, m_destinationFolderPath,
                               kitText(QStringLiteral("the volume does not move a folder with what it holds"), {})}));
    }
    ::close(output);
    discard();
}

bool OutputWorkFolder::setCommitsClosed(bool closed)
{
    return std::exchange(commitsClosed, closed);
}
