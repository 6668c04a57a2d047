#pragma once

#include <QHash>
#include <QList>
#include <QMimeType>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The desktop's applications and which of them open which files, read from
// the freedesktop desktop entries (<data folder>/applications/*.desktop) and
// the MIME associations (mimeapps.list, mimeinfo.cache): what the platform's
// workspace answers elsewhere. An index is read once, when it is made, from
// files only; it may be made and asked on any thread.
//
// Broken files (a line that is neither a group, an entry, a comment nor
// blank, or a desktop entry without its "[Desktop Entry]" group) are skipped
// with a log line.
class DesktopApplications final
{
public:
    // One application's desktop entry.
    struct Entry final
    {
        // The desktop entry file.
        QString path;
        // The name in the interface language, else the plain name; empty
        // when the entry names none.
        QString name;
        // A theme icon name or an icon file's path; may be empty.
        QString iconName;

        // The name, else the entry's file name.
        QString displayName() const;

        bool operator==(const Entry&) const = default;
    };

    // Where the desktop keeps its files, most important first.
    struct Folders final
    {
        // $XDG_CONFIG_HOME, then $XDG_CONFIG_DIRS.
        QStringList configFolders;
        // $XDG_DATA_HOME, then $XDG_DATA_DIRS.
        QStringList dataFolders;
        // $XDG_CURRENT_DESKTOP in lower case, for "<desktop>-mimeapps.list".
        QStringList desktopNames;
        // The language of the names ("de_DE" or "de"); none: plain names.
        QString language;

        // From the environment, with the freedesktop defaults, and the
        // language given.
        static Folders system(const QString& language);
    };

    explicit DesktopApplications(const Folders& folders);

    // The applications that open files of the type (or of a type it
    // derives from), each once: the defaults, the added associations, then
    // those the entries and caches name, minus removed associations.
    QList<Entry> applicationsForType(const QMimeType& type) const;
    // The same for the type of the file (by its name and content).
    QList<Entry> applicationsForFile(const QString& path) const;

private:
    void readEntries(const QString& applicationsFolder);
    void readAssociations(const QString& path);
    void readCache(const QString& path);
    QStringList identifiersFor(const QString& typeName) const;

    QString m_language;
    // Entries by desktop file identifier ("org.example.Player.desktop");
    // the first folder's entry wins, and a hidden one hides the others.
    QHash<QString, std::optional<Entry>> m_entries;
    QHash<QString, QStringList> m_defaults;
    QHash<QString, QStringList> m_added;
    QHash<QString, QSet<QString>> m_removed;
    QHash<QString, QStringList> m_implicit;
};
