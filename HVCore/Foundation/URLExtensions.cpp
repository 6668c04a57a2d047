/*
 * Takes URLs apart and rebuilds them, and reads or changes the attributes of the files that local
 * ones point to. The path edits share a few private helpers that read the decoded path, change it
 * and set it on a copy, so query and fragment stay as they were. The file functions go through
 * localPath() first and report trouble by a log entry or by an absent, false or zero result, not
 * by an exception of their own. Query changes end in updatingQuery(), which also builds the
 * placeholder that makeSafely() returns.
 */
#include "HVCore/Foundation/URLExtensions.h"

#include "HVCore/Foundation/DictionaryExtensions.h"
#include "HVCore/Logging/HVFatalError.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Text/String+Markup.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace HV::URL {

namespace {

const char backupAttribute[] = "user.xdg.robots.backup";

// The gate of the file functions: a URL of another scheme or with an empty path gives nothing, and
// each caller decides what that means for its result.
std::optional<QString> localPath(const QUrl& url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QString path = url.toLocalFile();
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

QString errnoDescription(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

void logFailedWrite(const QUrl& url, const QString& failure)
{
    HVLog([&] {
        return QStringLiteral("Failed to set value on ") + url.toString() + QStringLiteral(" - ") + failure
               + QLatin1Char('.');
    });
}

// Trailing slashes do not count, so "/a/b/" gives "b". The root "/" gives the empty text, which
// localizedName() checks for.
QString lastPathComponent(const QString& path)
{
    QStringView view(path);
    while (view.size() > 1 && view.endsWith(QLatin1Char('/')))
        view.chop(1);
    const qsizetype slash = view.lastIndexOf(QLatin1Char('/'));
    return (slash < 0 ? view : view.mid(slash + 1)).toString();
}

QString pathExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at the very start or end begins no extension: ".profile" and "name." have none, while
    // "a.tar.gz" has "gz".
    if (dot <= 0 || dot == name.size() - 1)
        return {};
    return name.mid(dot + 1);
}

QUrl appendingPathComponent(const QUrl& url, const QString& component)
{
    QString path = url.path(QUrl::FullyDecoded);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    path += component;
    QUrl result = url;
    // Set as decoded text to match how it was read: a "%" in a name stays a plain character and is
    // not taken for the start of an escape.
    result.setPath(path, QUrl::DecodedMode);
    return result;
}

QUrl appendingPathExtension(const QUrl& url, const QString& extension)
{
    if (extension.isEmpty())
        return url;
    QString path = url.path(QUrl::FullyDecoded);
    // Without this the extension would land behind the slash: "/a/b/" with "txt" must give
    // "/a/b.txt".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    QUrl result = url;
    result.setPath(path + QLatin1Char('.') + extension, QUrl::DecodedMode);
    return result;
}

// The result keeps its closing slash: "/a/b" and "/a/b/" both give "/a/", and that gives "/",
// where further calls change nothing. A relative path of one component becomes empty.
QUrl deletingLastPathComponent(const QUrl& url)
{
    QString path = url.path(QUrl::FullyDecoded);
    if (path.isEmpty() || path == QLatin1String("/"))
        return url;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    QUrl result = url;
    result.setPath(slash < 0 ? QString() : path.left(slash + 1), QUrl::DecodedMode);
    return result;
}

} // namespace

const QUrl& invalidURL()
{
    // Built and checked once, on the first call, also when several threads arrive together; the
    // returned reference stays good afterwards.
    static const QUrl invalid = [] {
        const QUrl url(QStringLiteral("invalid://"), QUrl::StrictMode);
        if (!url.isValid())
            HVFatalError(QStringLiteral("The placeholder URL invalid:// does not parse."));
        return url;
    }();
    return invalid;
}

std::optional<QUrl> make(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// The caller gets a URL even for a text that make() turns down: the placeholder, with that text
// kept under "original" in its query so that it can still be traced.
QUrl makeSafely(const QString& text)
{
    if (auto url = make(text))
        return *url;
    HVLogStacktrace(QStringLiteral("Cannot create URL from: ") + text);
    return updatingQuery(invalidURL(), QVariantMap {{QStringLiteral("original"), text}});
}

// Only makes up a name; nothing is created on disk, and uniqueness rests on the random UUID alone.
QUrl temporaryFileURL(const QString& pathExtension, const QUrl& folder)
{
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return appendingPathExtension(appendingPathComponent(folder, name), pathExtension);
}

QUrl appendingPathComponents(const QUrl& url, const QStringList& components)
{
    QUrl result = url;
    for (const QString& component : components)
        result = appendingPathComponent(result, component);
    return result;
}

// A count beyond the depth of an absolute path is no error, since the path stays at "/"; a count
// of zero or less returns the URL unchanged.
QUrl deletingLastPathComponents(const QUrl& url, qsizetype count)
{
    QUrl result = url;
    for (qsizetype index = 0; index < count; ++index)
        result = deletingLastPathComponent(result);
    return result;
}

QString filePath(const QUrl& url)
{
    return url.path(QUrl::FullyDecoded);
}

QUrl updatingName(const QUrl& url, const std::function<QString(const QString&)>& transform)
{
    const QString fileName = lastPathComponent(url.path(QUrl::FullyDecoded));
    const QString extension = pathExtension(fileName);
    // The extra 1 takes the dot away too. For "/a/photo.jpg" the transform sees "photo"; if it
    // returns "x", the parts are joined again to "/a/x.jpg".
    const QString name = extension.isEmpty() ? fileName : fileName.left(fileName.size() - extension.size() - 1);
    return appendingPathExtension(appendingPathComponent(deletingLastPathComponent(url), transform(name)), extension);
}

QUrl updatingName(const QUrl& url, const QString& name)
{
    // The old extension is put back, so the name must come without one: "b.png" given for "a.jpg"
    // makes "b.png.jpg".
    return updatingName(url, [&](const QString&) { return name; });
}

QUrl deletingFragment(const QUrl& url)
{
    if (!url.hasFragment())
        return url;
    QUrl result = url;
    // A null text removes the "#" as well; an empty, non-null one would leave it standing.
    result.setFragment(QString());
    return result.isValid() ? result : url;
}

QUrl deletingQuery(const QUrl& url)
{
    if (!url.hasQuery())
        return url;
    QUrl result = url;
    // Null for the same reason as in deletingFragment(): the "?" has to go too.
    result.setQuery(QString());
    return result.isValid() ? result : url;
}

QUrl updatingQuery(const QUrl& url, const QVariantMap& query)
{
    if (!url.isValid())
        return url;
    QUrl result = url;
    // An empty, non-null text keeps a present but empty query.
    QString text = HV::Dictionary::urlQueryString(query);
    if (text.isNull())
        text = QStringLiteral("");
    result.setQuery(text, QUrl::TolerantMode);
    if (!result.isValid())
        HVFatalError(QStringLiteral("Setting query from dictionary rendered invalid. This should not happen."));
    return result;
}

QMap<QString, QString> queryDictionary(const QUrl& url)
{
    // Passed on still encoded: decoding first would make a "%26" inside a value look like the "&"
    // between two entries.
    return HV::String::urlQueryDictionary(url.query(QUrl::FullyEncoded));
}

// Replaces the whole query, so entries missing from the map are gone afterwards. An invalid URL
// stays as it is, because updatingQuery() hands it back.
void setQueryDictionary(QUrl& url, const QMap<QString, QString>& query)
{
    QVariantMap values;
    for (auto entry = query.constBegin(); entry != query.constEnd(); ++entry)
        values.insert(entry.key(), entry.value());
    url = updatingQuery(url, values);
}

qint64 fileSize(const QUrl& url)
{
    const auto path = localPath(url);
    struct stat status {};
    if (!path || ::stat(QFile::encodeName(*path).constData(), &status) != 0) {
        // The cause is turned into text before logging starts, as later calls may overwrite errno.
        const QString failure = path ? errnoDescription(errno) : QStringLiteral("not a local file");
        HVLog([&] { return QStringLiteral("Failed to get files size for ") + url.toString() + QStringLiteral(": ") + failure; });
        return 0;
    }
    // Zero stands for an empty file, for a folder or device, and for a failure; only the failure
    // leaves a log entry. stat() follows links, so a link reports the size of its target.
    return S_ISREG(status.st_mode) ? qint64(status.st_size) : 0;
}

std::optional<QDateTime> creationDate(const QUrl& url)
{
    const auto path = localPath(url);
    if (!path)
        return std::nullopt;
    // Not valid when the file is missing or its file system records no creation time; both come
    // back as absent.
    const QDateTime date = QFileInfo(*path).birthTime();
    return date.isValid() ? std::optional<QDateTime>(date) : std::nullopt;
}

// Changes nothing on disk: given a date, it logs why none was set, and stat() only serves to tell
// an unreachable file from one whose creation date is fixed.
void setCreationDate(const QUrl& url, const std::optional<QDateTime>& date)
{
    if (!date)
        return;
    const auto path = localPath(url);
    struct stat status {};
    if (!path)
        logFailedWrite(url, QStringLiteral("not a local file"));
    else if (::stat(QFile::encodeName(*path).constData(), &status) != 0)
        logFailedWrite(url, errnoDescription(errno));
    else
        logFailedWrite(url, QStringLiteral("the file system does not let a creation date be set"));
}

std::optional<QDateTime> modificationDate(const QUrl& url)
{
    const auto path = localPath(url);
    if (!path)
        return std::nullopt;
    const QFileInfo info(*path);
    if (!info.exists())
        return std::nullopt;
    const QDateTime date = info.lastModified();
    return date.isValid() ? std::optional<QDateTime>(date) : std::nullopt;
}

void setModificationDate(const QUrl& url, const std::optional<QDateTime>& date)
{
    if (!date)
        return;
    const auto path = localPath(url);
    if (!path) {
        logFailedWrite(url, QStringLiteral("not a local file"));
        return;
    }
    if (!date->isValid()) {
        logFailedWrite(url, QStringLiteral("the date is not valid"));
        return;
    }
    const qint64 milliseconds = date->toMSecsSinceEpoch();
    struct timespec times[2] {};
    // The access time is given as it stands rather than left out: some FUSE
    // volumes (bindfs) drop a change of the modification time alone.
    struct stat status {};
    // If the old access time cannot be read, UTIME_OMIT leaves it alone and the modification time
    // is still attempted.
    if (::stat(QFile::encodeName(*path).constData(), &status) == 0)
        times[0] = status.st_atim;
    else
        times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(milliseconds / 1000);
    times[1].tv_nsec = long(milliseconds % 1000) * 1000000L;
    // Division cuts toward zero, so a date before 1970 can leave negative nanoseconds, which
    // utimensat() refuses: -1500 ms gives -1 s and -500000000 ns, carried over to -2 s and
    // 500000000 ns.
    if (times[1].tv_nsec < 0) {
        times[1].tv_sec -= 1;
        times[1].tv_nsec += 1000000000L;
    }
    if (::utimensat(AT_FDCWD, QFile::encodeName(*path).constData(), times, 0) != 0)
        logFailedWrite(url, errnoDescription(errno));
}

bool isDirectory(const QUrl& url)
{
    const auto path = localPath(url);
    return path && QFileInfo(*path).isDir();
}

bool isExcludedFromBackup(const QUrl& url)
{
    const auto path = localPath(url);
    if (!path)
        return false;
    char value[16] {};
    const ssize_t size = ::getxattr(QFile::encodeName(*path).constData(), backupAttribute, value, sizeof value - 1);
    // The stored text has no terminator, hence the comparison by length. A missing attribute, or a
    // value too long for the buffer, makes getxattr() return -1 and counts as not excluded.
    return size == 5 && std::memcmp(value, "false", 5) == 0;
}

void setExcludedFromBackup(const QUrl& url, bool excluded)
{
    const auto path = localPath(url);
    if (!path) {
        logFailedWrite(url, QStringLiteral("not a local file"));
        return;
    }
    const QByteArray encoded = QFile::encodeName(*path);
    // Lifting the exclusion deletes the attribute instead of storing an opposite value; the flag 0
    // lets setxattr() create it or replace an existing one.
    const int result = excluded ? ::setxattr(encoded.constData(), backupAttribute, "false", 5, 0)
                                : ::removexattr(encoded.constData(), backupAttribute);
    // ENODATA on removal means there was no attribute, which is already the state asked for, so it
    // is not logged.
    if (result != 0 && !(!excluded && errno == ENODATA))
        logFailedWrite(url, errnoDescription(errno));
}

bool isReadable(const QUrl& url)
{
    const auto path = localPath(url);
    return path && ::access(QFile::encodeName(*path).constData(), R_OK) == 0;
}

// Tells of this moment only, so a later open can still fail. A file that does not exist yet is not
// writable here, even where it could be created.
bool isWritable(const QUrl& url)
{
    const auto path = localPath(url);
    return path && ::access(QFile::encodeName(*path).constData(), W_OK) == 0;
}

std::optional<QString> localizedName(const QUrl& url)
{
    const auto path = localPath(url);
    if (!path)
        return std::nullopt;
    const QFileInfo info(*path);
    if (!info.exists())
        return std::nullopt;
    // Cleaning resolves "." and ".." by text alone, so "/a/b/.." is named "a". The root has no
    // last component and is shown by its path.
    const QString name = lastPathComponent(QDir::cleanPath(*path));
    return name.isEmpty() ? *path : name;
}

} // namespace HV::URL
