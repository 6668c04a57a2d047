/*
 * Plans, opens and holds the source files of a conversion. The constructor fixes the link paths
 * and expected identities, pin() then opens each file, compares it with its identity and makes its
 * link, and release() undoes that but keeps the plan. The path and descriptor getters depend on
 * two flags: whether the sources are pinned, and whether a link could not be made, in which case
 * programs get the sources' own paths.
 */
#include "TalvoKit/Conversion/SourcePins.h"

#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Media/FileIdentity.h"
#include "TalvoKit/Media/MediaFile.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVError.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/DescriptorLink.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString kitText(const QString& key, const QVariantList& arguments)
{
    return Localized(key, arguments, HV::Bundle::talvoKit());
}

QString changedText(const QString& name)
{
    return kitText(QStringLiteral("“%@” changed since it was read: it is no longer the file that was read; nothing was written."),
                   {name});
}

// What the file is expected to be: as it was recognised, or, for a file
// made without a recognition, as its path names it when the plan is made.
std::optional<FileIdentity> expectedIdentity(const MediaFile& file)
{
    if (const std::optional<FileIdentity>& probed = file.probedIdentity())
        return probed;
    return FileIdentity::of(file.url().toLocalFile());
}

} // namespace

SourcePins::SourcePins(const QString& key, const MediaFiles& files) : m_files(files)
{
    for (qsizetype index = 0; index < files.size(); ++index) {
        const std::shared_ptr<MediaFile>& file = files.at(index);
        // A file listed twice is planned once, under its first index.
        if (!file || !file->url().isLocalFile() || m_paths.contains(file.get()))
            continue;
        const std::optional<FileIdentity> identity = expectedIdentity(*file);
        // Nothing is planned for a folder or a missing file, so readerPath() keeps giving its own
        // path.
        if (!identity || !identity->isRegularFile())
            continue;
        Planned planned;
        planned.file = file;
        planned.expected = *identity;
        // The index is the position in `files`, so each planned source has its own folder even
        // when names are equal: key "a" and index 2 give "link-a-2".
        planned.folderName = QStringLiteral("link-%1-%2").arg(key).arg(index);
        planned.fileName = file->url().fileName();
        // The keys are raw pointers; m_files keeps the files alive, so they stay valid as long as
        // the maps.
        m_paths.insert(file.get(), DescriptorLink::pathFor(planned.folderName, planned.fileName));
        m_handedPaths.insert(file.get(), DescriptorLink::handedPathFor(planned.folderName, planned.fileName));
        m_planned.push_back(std::move(planned));
    }
}

QString SourcePins::readerPath(const MediaFile& file) const
{
    if (m_pinned && !m_byOwnPaths) {
        if (const auto found = m_paths.constFind(&file); found != m_paths.constEnd())
            return *found;
    }
    return file.url().toLocalFile();
}

QString SourcePins::inSourceTerms(QString text) const
{
    // Both forms of a link's path are replaced, since the words may come from a program handed the
    // descriptors or from one given readerPath().
    for (const QHash<const MediaFile*, QString>* paths : {&m_handedPaths, &m_paths}) {
        for (auto path = paths->constBegin(); path != paths->constEnd(); ++path)
            text.replace(*path, path.key()->url().toLocalFile());
    }
    return text;
}

QList<int> SourcePins::descriptors() const
{
    QList<int> held;
    if (!m_pinned || m_byOwnPaths)
        return held;
    for (const Planned& planned : m_planned) {
        if (planned.link)
            held.append(planned.link->descriptor());
    }
    return held;
}

void SourcePins::pin()
{
    if (m_pinned)
        return;
    // Drops the sources pinned so far before throwing. A descriptor not yet stored in its plan is
    // unknown to release() and must be closed before this is called.
    const auto fail = [this](const QString& text) {
        release();
        throw HVError(text);
    };
    for (Planned& planned : m_planned) {
        const QString path = planned.file->url().toLocalFile();
        const QString name = QFileInfo(path).fileName();
        const FileIdentity* const expected = &planned.expected;
        // A link is followed only where the name was one when it was read;
        // a pipe or device put in the file's place neither blocks the open
        // nor becomes its terminal.
        const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (expected->nameWasLink ? 0 : O_NOFOLLOW);
        const int descriptor = ::open(QFile::encodeName(path).constData(), flags);
        if (descriptor < 0) {
            // Saved at once, because later calls may change errno.
            const int error = errno;
            // O_NOFOLLOW gives this error when a symbolic link now stands where a file was read.
            if (error == ELOOP)
                fail(changedText(name));
            if (error == ENOENT)
                fail(kitText(QStringLiteral("“%@” no longer exists."), {name}));
            fail(kitText(QStringLiteral("“%@” cannot be read: %@; nothing was written."),
                         {name, QString::fromLocal8Bit(std::strerror(error))}));
        }
        struct stat status {};
        // The check is made on the open descriptor, not the path, so a rename after the open
        // cannot put another file behind it.
        if (::fstat(descriptor, &status) != 0 || !expected->isFileOf(status) || !S_ISREG(status.st_mode)) {
            ::close(descriptor);
            HVLog([&] { return QStringLiteral("The source ") + path + QStringLiteral(" is another file than the one read."); });
            fail(changedText(name));
        }
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
        // The link is made with a second descriptor of the file, so that
        // the first stays held where no link can be made.
        const int spare = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
        // The duplicate shares the first descriptor's open file description, so the O_NONBLOCK
        // cleared above is cleared for it too.
        planned.link = spare >= 0 ? DescriptorLink::make(spare, planned.fileName, planned.folderName) : nullptr;
        if (planned.link) {
            ::close(descriptor);
            continue;
        }
        HVLog([&] { return QStringLiteral("No link to the held source ") + path + QStringLiteral(" could be made; its programs get its path."); });
        planned.descriptor = descriptor;
        // One failed link switches the whole conversion to own paths, though links already made
        // stay held. release() does not reset this.
        m_byOwnPaths = true;
    }
    m_pinned = true;
}

// May be called repeatedly: the exchange leaves -1 behind, so no descriptor is closed twice. Since
// the plan stays, pin() can open the sources again.
void SourcePins::release()
{
    for (Planned& planned : m_planned) {
        planned.link.reset();
        if (planned.descriptor >= 0)
            ::close(std::exchange(planned.descriptor, -1));
    }
    m_pinned = false;
}

SourcePins::~SourcePins()
{
    release();
}

// Starts from all bits and keeps those that each readable source has: 0644 and 0600 give 0600.
mode_t SourcePins::permissions() const
{
    mode_t granted = 0777;
    bool known = false;
    for (const std::shared_ptr<MediaFile>& file : m_files) {
        if (!file)
            continue;
        struct stat status {};
        // A held source is asked through its descriptor, because its path may name another file by
        // now.
        const auto held = std::find_if(m_planned.cbegin(), m_planned.cend(), [&](const Planned& planned) {
            return planned.file == file && (planned.link || planned.descriptor >= 0);
        });
        const bool read = held != m_planned.cend()
                              ? ::fstat(held->link ? held->link->descriptor() : held->descriptor, &status) == 0
                              : ::stat(QFile::encodeName(file->url().toLocalFile()).constData(), &status) == 0;
        if (!read)
            continue;
        granted &= status.st_mode & 0777;
        known = true;
    }
    // Tells "no source could be read" apart from sources that grant nothing, which give 0.
    return known ? granted : mode_t(0777);
}
