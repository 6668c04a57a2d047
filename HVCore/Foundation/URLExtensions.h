#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

// Additions to URL values (web and file URLs): construction that never
// fails, query dictionaries, path helpers and file attributes. Every
// operation returns a new value; the attribute setters change the file on
// disk. Attribute reads never fail: an unreadable attribute gives its
// default. A failed attribute write is logged and dropped.
namespace HV::URL {

// The placeholder "invalid://", for where a URL is required but none exists.
const QUrl& invalidURL();

// The URL the text parses to, or absent.
std::optional<QUrl> make(const QString& text);

// The URL the text parses to; text that is no URL is logged with the call
// stack and gives invalid://?original=<text, escaped>.
QUrl makeSafely(const QString& text);

// <folder>/<new UUID>.<extension>, a file that does not exist yet. Nothing
// is created on disk.
QUrl temporaryFileURL(const QString& pathExtension, const QUrl& folder);

// The components appended one by one; an empty list gives the URL unchanged.
QUrl appendingPathComponents(const QUrl& url, const QStringList& components);
// The last `count` components removed (0 gives the URL unchanged).
QUrl deletingLastPathComponents(const QUrl& url, qsizetype count);
// The path with percent escapes decoded.
QString filePath(const QUrl& url);
// The file name replaced, its extension kept: movie.mov named clip is clip.mov.
QUrl updatingName(const QUrl& url, const QString& name);
QUrl updatingName(const QUrl& url, const std::function<QString(const QString&)>& transform);
QUrl deletingFragment(const QUrl& url);
QUrl deletingQuery(const QUrl& url);

// The URL with its whole query replaced by the dictionary's form-encoded
// text; an empty dictionary gives a present, empty query.
QUrl updatingQuery(const QUrl& url, const QVariantMap& query);
// The query read as name/value pairs (percent escapes decoded, "+" kept).
QMap<QString, QString> queryDictionary(const QUrl& url);
// Replaces the URL by updatingQuery() of the pairs.
void setQueryDictionary(QUrl& url, const QMap<QString, QString>& query);

// The size of the file's contents in bytes; 0 for a folder, 0 with a log
// entry when it cannot be read.
qint64 fileSize(const QUrl& url);
// The file's birth time, where the file system records one.
std::optional<QDateTime> creationDate(const QUrl& url);
// Linux file systems do not let a program set a birth time: a present date
// is refused (logged); an absent one changes nothing.
void setCreationDate(const QUrl& url, const std::optional<QDateTime>& date);
// When the file's contents last changed (not its attributes).
std::optional<QDateTime> modificationDate(const QUrl& url);
void setModificationDate(const QUrl& url, const std::optional<QDateTime>& date);
bool isDirectory(const QUrl& url);
// Kept as the freedesktop extended attribute "user.xdg.robots.backup" =
// "false"; clearing the flag removes the attribute.
bool isExcludedFromBackup(const QUrl& url);
void setExcludedFromBackup(const QUrl& url, bool excluded);
bool isReadable(const QUrl& url);
bool isWritable(const QUrl& url);
// The name shown for the file (its file name), absent when it does not exist.
std::optional<QString> localizedName(const QUrl& url);

} // namespace HV::URL
