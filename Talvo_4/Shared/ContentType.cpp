/*
 * Builds file types from an extension through Qt's MIME database and hashes them over the same
 * four fields that equality compares.
 */
#include "Talvo_4/Shared/ContentType.h"

#include <QMimeDatabase>

ContentType::ContentType(QString identifier, std::optional<QString> preferredFilenameExtension, QString mimeName,
                         QStringList globPatterns)
    : m_identifier(std::move(identifier)), m_preferredFilenameExtension(std::move(preferredFilenameExtension)),
      m_mimeName(std::move(mimeName)), m_globPatterns(std::move(globPatterns))
{
}

ContentType ContentType::fromFilenameExtension(const QString& extension)
{
    // MatchExtension looks at the name alone, so "file" needs no counterpart on disk.
    const QMimeType mimeType =
        QMimeDatabase().mimeTypeForFile(QStringLiteral("file.") + extension, QMimeDatabase::MatchExtension);
    const QString ownGlob = QStringLiteral("*.") + extension;
    QStringList globs{ownGlob};
    if (mimeType.isDefault())
        return ContentType(QStringLiteral("application/x-extension-") + extension.toLower(), extension,
                           mimeType.name(), globs);
    // The caller's spelling stays first and its duplicate is dropped whatever the case: "JPG"
    // gives "*.JPG", then the JPEG globs except "*.jpg".
    for (const QString& glob : mimeType.globPatterns()) {
        if (glob.compare(ownGlob, Qt::CaseInsensitive) != 0)
            globs.append(glob);
    }
    return ContentType(mimeType.name(), extension, mimeType.name(), globs);
}

size_t qHash(const ContentType& type, size_t seed)
{
    // A missing extension hashes like an empty one; equality still tells the two apart.
    return qHashMulti(seed, type.identifier(), type.preferredFilenameExtension().value_or(QString()), type.mimeName(),
                      type.globPatterns());
}
