#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringList>

#include <optional>

// A kind of file the application accepts, imports, writes or drags: an
// identifier, the file-name extension it prefers, its MIME name and the
// glob patterns that file dialogs filter with. A plain value.
class ContentType final
{
public:
    ContentType(QString identifier, std::optional<QString> preferredFilenameExtension, QString mimeName,
                QStringList globPatterns);

    // The type of files with the extension, as the MIME database knows it:
    // its MIME name and globs with "*.<extension>" first. An extension the
    // database does not know still gives a type, of
    // "application/octet-stream" and the identifier
    // "application/x-extension-<extension>".
    static ContentType fromFilenameExtension(const QString& extension);

    // The MIME name for a known type, else the one made from the extension.
    const QString& identifier() const { return m_identifier; }
    // Lower case for the types made from the kit's extension sets.
    const std::optional<QString>& preferredFilenameExtension() const { return m_preferredFilenameExtension; }
    const QString& mimeName() const { return m_mimeName; }
    const QStringList& globPatterns() const { return m_globPatterns; }

    bool operator==(const ContentType&) const = default;

private:
    QString m_identifier;
    std::optional<QString> m_preferredFilenameExtension;
    QString m_mimeName;
    QStringList m_globPatterns;
};

size_t qHash(const ContentType& type, size_t seed = 0);
