/*
 * Builds an index of applications and their associations in the constructor, then answers queries
 * from memory alone. Association lists are read first, then each data folder's cache and entries,
 * from the most important folder to the least. Most of the stored lists keep the first occurrence
 * of an identifier, so the order of reading becomes the order of the answers. A query widens a
 * type to its aliases and ancestors, collects identifiers for each name through identifiersFor,
 * and turns them into entries through m_entries, which also drops the unusable ones.
 */
#include "HVCoreUI/Platform/DesktopApplications.h"

#include "HVCore/Logging/HVLog.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// A file of groups of "key=value" entries, the form of desktop entries and
// of the association lists. Values keep their escapes.
using Group = QHash<QString, QString>;
// A QHash keeps no order, so groupOrder records the groups as they first appear; readEntries needs
// it to tell which group came first.
struct KeyFile
{
    QStringList groupOrder;
    QHash<QString, Group> groups;
};

// One malformed line rejects the whole file: the result is then empty and problem says why. On
// success problem is left untouched.
std::optional<KeyFile> readKeyFile(const QString& path, QString& problem)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
        return std::nullopt;
    }
    // Keys of desktop entries ("Name[de]") and MIME types of association
    // lists ("video/mp4").
    static const QRegularExpression entryLine(QStringLiteral(R"(^([A-Za-z0-9\-/+._]+(\[[^\]=]+\])?)\s*=\s*(.*)$)"));
    KeyFile keyFile;
    QString group;
    int number = 0;
    for (const QByteArray& bytes : file.readAll().split('\n')) {
        ++number;
        // Trimming also takes off the carriage return of CRLF line ends, so it never reaches a
        // value or spoils the check for a closing bracket.
        const QString line = QString::fromUtf8(bytes).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            if (!keyFile.groups.contains(group))
                keyFile.groupOrder.append(group);
            // The lookup creates the group even if no entry follows. A header met again is
            // therefore not listed twice, and its entries join those of the first.
            keyFile.groups[group];
            continue;
        }
        const QRegularExpressionMatch match = entryLine.match(line);
        // An entry ahead of the first group header is as much an error as a line that does not
        // match, since there is no group to put it in.
        if (!match.hasMatch() || group.isEmpty()) {
            problem = QStringLiteral("line %1 is not an entry").arg(number);
            return std::nullopt;
        }
        Group& entries = keyFile.groups[group];
        // Capture 1 is the key with its language suffix, capture 2 the suffix alone, capture 3 the
        // value: "Name[de]=Spieler" is stored as "Name[de]" with "Spieler". Of a repeated key in a
        // group the first value stays.
        if (!entries.contains(match.captured(1)))
            entries.insert(match.captured(1), match.captured(3));
    }
    return keyFile;
}

std::optional<KeyFile> readKeyFileOrLog(const QString& path)
{
    QString problem;
    std::optional<KeyFile> keyFile = readKeyFile(path, problem);
    if (!keyFile)
        HVLog([&] { return QStringLiteral("Skipping ") + path + QStringLiteral(": ") + problem; });
    return keyFile;
}

// Resolves escapes in one pass from left to right, so an escaped backslash cannot start another
// escape: the four characters "a\\s" become "a\s", not a backslash and a space. An unknown escape
// gives the character after the backslash, and a single backslash at the end is kept.
QString unescaped(const QString& value)
{
    QString text;
    for (qsizetype index = 0; index < value.size(); ++index) {
        const QChar character = value.at(index);
        if (character != QLatin1Char('\\') || index + 1 == value.size()) {
            text.append(character);
            continue;
        }
        const QChar next = value.at(++index);
        switch (next.unicode()) {
        case 's': text.append(QLatin1Char(' ')); break;
        case 'n': text.append(QLatin1Char('\n')); break;
        case 't': text.append(QLatin1Char('\t')); break;
        case 'r': text.append(QLatin1Char('\r')); break;
        default: text.append(next); break;
        }
    }
    return text;
}

// A list value: parts separated by ";" ("\;" is a semicolon), empty parts
// left out.
QStringList listValue(const QString& value)
{
    // For example, "a.desktop;b\;c.desktop;" gives "a.desktop" and "b;c.desktop". Only "\;" is
    // resolved while splitting; the other escapes wait until the part is complete.
    QStringList parts;
    QString part;
    for (qsizetype index = 0; index < value.size(); ++index) {
        const QChar character = value.at(index);
        if (character == QLatin1Char('\\') && index + 1 < value.size() && value.at(index + 1) == QLatin1Char(';')) {
            part.append(QLatin1Char(';'));
            ++index;
        } else if (character == QLatin1Char(';')) {
            parts.append(unescaped(part).trimmed());
            part.clear();
        } else {
            part.append(character);
        }
    }
    // The last part has no separator after it and is added here. After a closing ";" it is empty,
    // and the next line removes it together with other empty parts.
    parts.append(unescaped(part).trimmed());
    parts.removeAll(QString());
    return parts;
}

// Tries the full language, then the part before "_", then the plain key: "de_DE" looks for
// "Name[de_DE]", "Name[de]" and "Name". A key found in none of these forms gives an empty string.
QString localizedValue(const Group& group, const QString& key, const QString& language)
{
    if (!language.isEmpty()) {
        for (const QString& form : {language, language.section(QLatin1Char('_'), 0, 0)}) {
            const auto found = group.constFind(key + QLatin1Char('[') + form + QLatin1Char(']'));
            if (found != group.constEnd())
                return unescaped(*found);
        }
    }
    return unescaped(group.value(key));
}

// Only the exact lower-case word counts; a missing key reads as false.
bool isTrue(const Group& group, const QString& key)
{
    return group.value(key).trimmed() == QLatin1String("true");
}

// A variable that is unset, empty or made of colons alone gives the fallback. Empty parts between
// folders are dropped, so "/a::/b" is two folders.
QStringList environmentList(const char* name, const QStringList& fallback)
{
    QStringList folders = qEnvironmentVariable(name).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return folders.isEmpty() ? fallback : folders;
}

QString environmentFolder(const char* name, const QString& fallback)
{
    const QString folder = qEnvironmentVariable(name);
    return folder.isEmpty() ? fallback : folder;
}

// An element already in the list keeps its earlier place. The callers rely on this for precedence:
// whatever is appended first stays ahead.
void appendDistinct(QStringList& list, const QStringList& additions)
{
    for (const QString& addition : additions) {
        if (!list.contains(addition))
            list.append(addition);
    }
}

} // namespace

QString DesktopApplications::Entry::displayName() const
{
    return name.isEmpty() ? QFileInfo(path).fileName() : name;
}

DesktopApplications::Folders DesktopApplications::Folders::system(const QString& language)
{
    const QString home = QDir::homePath();
    Folders folders;
    folders.configFolders = QStringList{environmentFolder("XDG_CONFIG_HOME", home + QStringLiteral("/.config"))}
                            + environmentList("XDG_CONFIG_DIRS", {QStringLiteral("/etc/xdg")});
    folders.dataFolders = QStringList{environmentFolder("XDG_DATA_HOME", home + QStringLiteral("/.local/share"))}
                          + environmentList("XDG_DATA_DIRS", {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
    // The variable may name several desktops, the more specific first: "ubuntu:GNOME" becomes
    // "ubuntu" and "gnome", and their lists are read in that order.
    for (const QString& desktop : environmentList("XDG_CURRENT_DESKTOP", {}))
        folders.desktopNames.append(desktop.toLower());
    folders.language = language;
    return folders;
}

DesktopApplications::DesktopApplications(const Folders& folders) : m_language(folders.language)
{
    // The association lists in their order of importance: the user's and
    // the system's configuration, then those beside the entries.
    QStringList associationFolders = folders.configFolders;
    for (const QString& dataFolder : folders.dataFolders)
        associationFolders.append(dataFolder + QStringLiteral("/applications"));
    for (const QString& folder : std::as_const(associationFolders)) {
        // Within a folder the desktop's own list goes before the general one, but the folder
        // counts for more: the user's mimeapps.list is still read before
        // /etc/xdg/gnome-mimeapps.list.
        for (const QString& desktop : folders.desktopNames)
            readAssociations(folder + QLatin1Char('/') + desktop + QStringLiteral("-mimeapps.list"));
        readAssociations(folder + QStringLiteral("/mimeapps.list"));
    }
    // Both calls add to m_implicit, so a folder's cached associations come before those found only
    // in its entries, and both come before the next folder's.
    for (const QString& dataFolder : folders.dataFolders) {
        readCache(dataFolder + QStringLiteral("/applications/mimeinfo.cache"));
        readEntries(dataFolder + QStringLiteral("/applications"));
    }
}

void DesktopApplications::readAssociations(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return;
    const std::optional<KeyFile> file = readKeyFileOrLog(path);
    if (!file)
        return;
    // A removal holds against the additions of the less important lists
    // read after it.
    const QHash<QString, QSet<QString>> removedBefore = m_removed;
    // Additions are filtered by the removals of earlier lists only. If one list both adds and
    // removes an identifier for a type, the addition stays, because identifiersFor does not check
    // m_added against m_removed.
    const Group added = file->groups.value(QStringLiteral("Added Associations"));
    for (auto entry = added.constBegin(); entry != added.constEnd(); ++entry) {
        QStringList identifiers = listValue(*entry);
        identifiers.removeIf([&](const QString& identifier) { return removedBefore.value(entry.key()).contains(identifier); });
        appendDistinct(m_added[entry.key()], identifiers);
    }
    const Group removed = file->groups.value(QStringLiteral("Removed Associations"));
    for (auto entry = removed.constBegin(); entry != removed.constEnd(); ++entry) {
        // Removals pile up over all lists. They hold back additions in later lists here and
        // implicit associations at query time; defaults are not filtered by them.
        for (const QString& identifier : listValue(*entry))
            m_removed[entry.key()].insert(identifier);
    }
    const Group defaults = file->groups.value(QStringLiteral("Default Applications"));
    // Defaults of later lists are appended, not ignored, so they serve as further choices when an
    // earlier default is not installed.
    for (auto entry = defaults.constBegin(); entry != defaults.constEnd(); ++entry)
        appendDistinct(m_defaults[entry.key()], listValue(*entry));
}

// Takes the associations in as they stand; removals are applied to them in identifiersFor, and
// identifiers without an entry are dropped in applicationsForType.
void DesktopApplications::readCache(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return;
    const std::optional<KeyFile> file = readKeyFileOrLog(path);
    if (!file)
        return;
    const Group cache = file->groups.value(QStringLiteral("MIME Cache"));
    for (auto entry = cache.constBegin(); entry != cache.constEnd(); ++entry)
        appendDistinct(m_implicit[entry.key()], listValue(*entry));
}

void DesktopApplications::readEntries(const QString& applicationsFolder)
{
    const QDir folder(applicationsFolder);
    if (!folder.exists())
        return;
    QStringList paths;
    QDirIterator files(applicationsFolder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        paths.append(files.next());
    // The iterator promises no order. Sorting keeps the order of m_implicit, and so of the
    // answers, the same from run to run. It also settles clashes within a folder: "a-b.desktop"
    // sorts before "a/b.desktop", and both have the identifier "a-b.desktop".
    paths.sort();
    for (const QString& path : std::as_const(paths)) {
        // The path below the folder with dashes for slashes, the form the association lists use:
        // "kde/player.desktop" becomes "kde-player.desktop".
        const QString identifier = folder.relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('-'));
        if (m_entries.contains(identifier))
            continue;
        const std::optional<KeyFile> file = readKeyFileOrLog(path);
        // A broken file does not claim its identifier, so an entry of a less important folder can
        // still fill it. The same holds for the missing group below.
        if (!file)
            continue;
        // For a file without groups value(0) is an empty string, so it is skipped here too.
        if (file->groupOrder.value(0) != QLatin1String("Desktop Entry")) {
            HVLog([&] { return QStringLiteral("Skipping ") + path + QStringLiteral(": it has no [Desktop Entry] group first"); });
            continue;
        }
        // The file is const, so this operator inserts nothing and returns a copy, which the
        // reference keeps alive for the rest of the loop body.
        const Group& group = file->groups[QStringLiteral("Desktop Entry")];
        const QString tryExec = unescaped(group.value(QStringLiteral("TryExec")));
        // TryExec is optional. When given, it must be found on the PATH or be an absolute path to
        // an executable; otherwise the program counts as not installed.
        const bool usable = unescaped(group.value(QStringLiteral("Type"))) == QLatin1String("Application")
                            && !isTrue(group, QStringLiteral("Hidden")) && !group.value(QStringLiteral("Exec")).isEmpty()
                            && (tryExec.isEmpty() || !QStandardPaths::findExecutable(tryExec).isEmpty()
                                || (QFileInfo(tryExec).isAbsolute() && QFileInfo(tryExec).isExecutable()));
        // An entry that is hidden or cannot run hides the entries of the
        // same identifier in the folders after it.
        if (!usable) {
            m_entries.insert(identifier, std::nullopt);
            continue;
        }
        m_entries.insert(identifier, Entry{path, localizedValue(group, QStringLiteral("Name"), m_language),
                                           unescaped(group.value(QStringLiteral("Icon")))});
        // Only the entry that won its identifier gets here, so the types of a shadowed or unusable
        // entry add nothing. Identifiers the cache already named for a type keep their place.
        for (const QString& type : listValue(group.value(QStringLiteral("MimeType"))))
            appendDistinct(m_implicit[type], {identifier});
    }
}

// With defaults [a], added [b, a], implicit [c, b, d] and c removed, the result is [a, b, d].
QStringList DesktopApplications::identifiersFor(const QString& typeName) const
{
    QStringList identifiers = m_defaults.value(typeName);
    appendDistinct(identifiers, m_added.value(typeName));
    const QSet<QString> removed = m_removed.value(typeName);
    for (const QString& identifier : m_implicit.value(typeName)) {
        if (!removed.contains(identifier) && !identifiers.contains(identifier))
            identifiers.append(identifier);
    }
    return identifiers;
}

QList<DesktopApplications::Entry> DesktopApplications::applicationsForType(const QMimeType& type) const
{
    if (!type.isValid())
        return {};
    // Names run from the closest to the most general: the type, its aliases, then each ancestor
    // with its aliases. An application for the type itself is thus listed before one that only
    // handles an ancestor such as text/plain.
    QStringList typeNames{type.name()};
    appendDistinct(typeNames, type.aliases());
    const QMimeDatabase database;
    for (const QString& ancestor : type.allAncestors()) {
        appendDistinct(typeNames, {ancestor});
        appendDistinct(typeNames, database.mimeTypeForName(ancestor).aliases());
    }
    QStringList identifiers;
    // Removals count per type name: an application removed for the type still appears if it is
    // associated with one of the ancestors.
    for (const QString& typeName : std::as_const(typeNames))
        appendDistinct(identifiers, identifiersFor(typeName));
    QList<Entry> applications;
    for (const QString& identifier : std::as_const(identifiers)) {
        // An identifier that was never read and one stored as unusable both give an empty
        // optional, so associations with applications that are not installed vanish here.
        if (const std::optional<Entry> entry = m_entries.value(identifier))
            applications.append(*entry);
    }
    return applications;
}

QList<DesktopApplications::Entry> DesktopApplications::applicationsForFile(const QString& path) const
{
    return applicationsForType(QMimeDatabase().mimeTypeForFile(path));
}
