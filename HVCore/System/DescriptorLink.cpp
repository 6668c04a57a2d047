/*
 * Builds, repairs and takes down the pair of symbolic links to an open descriptor. make() owns the
 * descriptor from its first line: a failure closes it, and success passes it to the object, whose
 * constructor registers the pair and whose destructor removes it. Entries are made and removed
 * relative to the temporary folder's descriptor, while the paths handed out are text from
 * pathFor(). targetsOf() gives the link texts to both make() and restore(), so the two agree on
 * what a right link says.
 */
#include "HVCore/System/DescriptorLink.h"

#include "HVCore/Foundation/HeldFileName.h"
#include "HVCore/System/HandedLinks.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The names are joined into paths relative to the temporary folder, so a slash or ".." could lead
// out of it, and a zero character would cut the C string short. "clip.mov" passes, "a/clip.mov"
// does not.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".")
           && name != QLatin1String("..") && !name.contains(QChar(0));
}

// The folder of the link for holders of the descriptor, beside the other.
QString handedFolderName(const QString& folderName)
{
    // Both links bear the same file name, so they need a folder each: "link-a" goes with
    // "link-a-handed".
    return folderName + QStringLiteral("-handed");
}

} // namespace

std::unique_ptr<DescriptorLink> DescriptorLink::make(int descriptor, const QString& fileName)
{
    return make(descriptor, fileName, QStringLiteral("link-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
}

QString DescriptorLink::pathFor(const QString& folderName, const QString& fileName)
{
    return QDir(TemporaryDirectoryManager::temporaryDirectoryPath()).filePath(folderName) + QLatin1Char('/')
           + fileName;
}

std::optional<DescriptorLink::Targets> DescriptorLink::targetsOf(int descriptor)
{
    // For process 4242 and descriptor 7 the texts are "/proc/4242/fd/7" and "/dev/fd/7".
    Targets targets{"/proc/" + QByteArray::number(::getpid()) + "/fd/" + QByteArray::number(descriptor),
                    "/dev/fd/" + QByteArray::number(descriptor)};
    struct stat held {};
    struct stat own {};
    struct stat handed {};
    // stat() follows each name to its file, which must be the one fstat() reports for the
    // descriptor; a number that is not open fails here as well.
    if (descriptor < 0 || ::fstat(descriptor, &held) != 0 || ::stat(targets.own.constData(), &own) != 0
        || ::stat(targets.handed.constData(), &handed) != 0 || !HV::HeldFileName::isSameFile(own, held)
        || !HV::HeldFileName::isSameFile(handed, held))
        return std::nullopt;
    return targets;
}

QString DescriptorLink::handedPathFor(const QString& folderName, const QString& fileName)
{
    return pathFor(handedFolderName(folderName), fileName);
}

std::unique_ptr<DescriptorLink> DescriptorLink::make(int descriptor, const QString& fileName,
                                                     const QString& folderName)
{
    const auto closeAndFail = [descriptor]() -> std::unique_ptr<DescriptorLink> {
        if (descriptor >= 0)
            ::close(descriptor);
        return nullptr;
    };
    if (descriptor < 0 || !isPlainName(fileName) || !isPlainName(folderName))
        return closeAndFail();
    const int folder = TemporaryDirectoryManager::temporaryDirectoryDescriptor();
    const std::optional<Targets> targets = targetsOf(descriptor);
    if (folder < 0 || !targets || !TemporaryDirectoryManager::isAtItsPath())
        return closeAndFail();
    // Fails when the name is already taken, so the first link never lands in a folder that was
    // there before. Nothing has been made yet, so only the descriptor needs closing.
    if (::mkdirat(folder, QFile::encodeName(folderName).constData(), 0700) != 0)
        return closeAndFail();
    const QByteArray relative = QFile::encodeName(folderName + QLatin1Char('/') + fileName);
    if (::symlinkat(targets->own.constData(), folder, relative.constData()) != 0) {
        ::unlinkat(folder, QFile::encodeName(folderName).constData(), AT_REMOVEDIR);
        return closeAndFail();
    }
    const QByteArray handedFolder = QFile::encodeName(handedFolderName(folderName));
    const QByteArray handedRelative = handedFolder + '/' + QFile::encodeName(fileName);
    // Undoing removes each link before its folder, since AT_REMOVEDIR takes only an empty one.
    if (::mkdirat(folder, handedFolder.constData(), 0700) != 0
        || ::symlinkat(targets->handed.constData(), folder, handedRelative.constData()) != 0) {
        ::unlinkat(folder, handedFolder.constData(), AT_REMOVEDIR);
        ::unlinkat(folder, relative.constData(), 0);
        ::unlinkat(folder, QFile::encodeName(folderName).constData(), AT_REMOVEDIR);
        return closeAndFail();
    }
    return std::unique_ptr<DescriptorLink>(
        new DescriptorLink(descriptor, folderName, fileName, pathFor(folderName, fileName)));
}

bool DescriptorLink::restore() const
{
    const int folder = TemporaryDirectoryManager::temporaryDirectoryDescriptor();
    if (folder < 0)
        return false;
    const std::optional<Targets> held = targetsOf(m_descriptor);
    if (!held)
        return false;
    const QByteArray targets[] = {held->own, held->handed};
    const QByteArray names[] = {QFile::encodeName(m_folderName + QLatin1Char('/') + m_fileName),
                                QFile::encodeName(handedFolderName(m_folderName) + QLatin1Char('/') + m_fileName)};
    for (int index = 0; index < 2; ++index) {
        // The longest text targetsOf() can give has 30 characters, so 63 hold it whole; a longer
        // foreign link is cut and still does not match.
        char target[64] = {};
        const ssize_t length = ::readlinkat(folder, names[index].constData(), target, sizeof target - 1);
        if (length >= 0 && QByteArray(target, int(length)) == targets[index])
            continue;
        // A missing name is fine. Without the flag unlinkat() refuses a folder, so a second call
        // tries to remove it as one, which works only when it is empty; a filled one ends in
        // false.
        if (::unlinkat(folder, names[index].constData(), 0) != 0 && errno != ENOENT
            && ::unlinkat(folder, names[index].constData(), AT_REMOVEDIR) != 0)
            return false;
        if (::symlinkat(targets[index].constData(), folder, names[index].constData()) != 0)
            return false;
    }
    return true;
}

DescriptorLink::DescriptorLink(int descriptor, QString folderName, QString fileName, QString path)
    : m_descriptor(descriptor), m_folderName(std::move(folderName)), m_fileName(std::move(fileName)),
      m_path(std::move(path))
{
    HandedLinks::add(m_path, handedPath(), m_descriptor);
}

DescriptorLink::~DescriptorLink()
{
    // The registry entry goes first and the descriptor last: once closed, its number can go to
    // another file, and a "/dev/fd/7" link still in place would lead there.
    HandedLinks::remove(m_path);
    const int folder = TemporaryDirectoryManager::temporaryDirectoryDescriptor();
    if (folder >= 0) {
        ::unlinkat(folder, QFile::encodeName(m_folderName + QLatin1Char('/') + m_fileName).constData(), 0);
        ::unlinkat(folder, QFile::encodeName(m_folderName).constData(), AT_REMOVEDIR);
        const QString handed = handedFolderName(m_folderName);
        ::unlinkat(folder, QFile::encodeName(handed + QLatin1Char('/') + m_fileName).constData(), 0);
        ::unlinkat(folder, QFile::encodeName(handed).constData(), AT_REMOVEDIR);
    }
    ::close(m_descriptor);
}
