/*
 * Turns extension lists into content types in two ways: common formats are looked up in the MIME
 * database on each call, while the application's own types are built once from fixed names and
 * returned by reference.
 */
#include "Talvo_4/Shared/ContentTypes.h"

#include "TalvoKit/Media/MediaFile.h"

#include <QSet>

#include <algorithm>

namespace {

QList<ContentType> types(const QStringList& extensions)
{
    QList<ContentType> result;
    result.reserve(extensions.size());
    for (const QString& extension : extensions)
        result.append(ContentType::fromFilenameExtension(extension));
    return result;
}

QList<ContentType> types(const QSet<QString>& extensions)
{
    // A QSet has no stable order, so the extensions are sorted to give the same list on every run.
    QStringList sorted(extensions.cbegin(), extensions.cend());
    std::sort(sorted.begin(), sorted.end());
    return types(sorted);
}

// Skips the MIME database, so the type is the same whether or not the system knows the name; the
// name serves as identifier too.
ContentType declared(const char* mimeName, const QString& extension)
{
    const QString name = QString::fromLatin1(mimeName);
    return ContentType(name, extension, name, {QStringLiteral("*.") + extension});
}

} // namespace

namespace ContentTypes {

QList<ContentType> chapters()
{
    // Naming QStringList picks the overload that keeps the written order instead of sorting.
    return types(QStringList{QStringLiteral("edl"), QStringLiteral("cue"), QStringLiteral("json")});
}

QList<ContentType> audioTypes()
{
    return types(MediaFile::ExtensionFilters::audio());
}

QList<ContentType> imageTypes()
{
    return types(MediaFile::ExtensionFilters::images());
}

QList<ContentType> subtitles()
{
    return types(MediaFile::ExtensionFilters::subtitles());
}

QList<ContentType> videoTypes()
{
    return types(QStringList{QStringLiteral("mpg"), QStringLiteral("m2v"), QStringLiteral("mp4"), QStringLiteral("mov"),
                             QStringLiteral("mkv"), QStringLiteral("wmv"), QStringLiteral("avi")});
}

const ContentType& talvo3Presets()
{
    static const ContentType type = declared(talvo3PresetsMimeName, QStringLiteral("talvoPresets"));
    return type;
}

const ContentType& talvo4Backup()
{
    static const ContentType type = declared(talvo4BackupMimeName, QStringLiteral("talvo4backup"));
    return type;
}

const ContentType& internalFileDragType()
{
    // No extension and no globs: the type is matched by its MIME name, not by a file name.
    static const ContentType type(QStringLiteral("com.halvard.talvo.internal.file"), std::nullopt,
                                  QString::fromLatin1(internalFileDragMimeName), {});
    return type;
}

} // namespace ContentTypes
