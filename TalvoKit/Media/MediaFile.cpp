/*
 * Keeps the state that all kinds of input file share and announces its changes, then works out a
 * kind for sets of files and for bare names. The setters compare first and signal only a real
 * change, with the new value already stored. Two things arrive late through the event loop: the
 * default for removing the original, and the file size, which is measured on a pool thread.
 * Kind-specific answers come from virtual methods, and mediaFileType() has no usable answer in the
 * base.
 */
#include "TalvoKit/Media/MediaFile.h"

#include "TalvoKit/Media/MediaText.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Foundation/URLExtensions.h"
#include "HVCore/Logging/HVFatalError.h"
#include "HVCore/Logging/HVLog.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QMimeDatabase>
#include <QThreadPool>
#include <QUuid>

MediaFile::MediaFile(QUrl url, QObject* parent)
    : QObject(parent), m_url(std::move(url)), m_id(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
{
    // Access to a user's file needs no grant on Linux: nothing to start here
    // and nothing to end when the file goes away.
    m_removeOriginalAfterConversion = false;
    // Until this queued call runs, the value is false whatever the setting says. It needs a
    // running event loop on the file's thread.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A choice made for this file since it was created stays.
            if (m_removeOriginalChosen)
                return;
            const bool remove = TalvoKitSettings::kit().removeOriginalFiles();
            if (remove != m_removeOriginalAfterConversion) {
                m_removeOriginalAfterConversion = remove;
                Q_EMIT removeOriginalAfterConversionChanged();
            }
        },
        Qt::QueuedConnection);
}

MediaFile::~MediaFile() = default;

void MediaFile::setCallbackURL(std::optional<QUrl> url)
{
    if (url == m_callbackURL)
        return;
    m_callbackURL = std::move(url);
    Q_EMIT callbackURLChanged();
}

void MediaFile::setConversion(std::shared_ptr<Conversion> conversion)
{
    // Compared before the move, which leaves the argument null.
    const bool changed = conversion != m_conversion;
    m_conversion = std::move(conversion);
    if (changed)
        Q_EMIT conversionChanged();
    // Runs after the signal and also when the conversion is the same. The group is held weakly, so
    // it can be null here.
    if (MediaFileGroup* owner = m_group.data())
        owner->updateState();
}

void MediaFile::setCustomDestinationURL(std::optional<QUrl> url)
{
    if (url == m_customDestinationURL)
        return;
    m_customDestinationURL = std::move(url);
    Q_EMIT customDestinationURLChanged();
}

void MediaFile::setCustomName(std::optional<QString> name)
{
    if (name == m_customName)
        return;
    m_customName = std::move(name);
    Q_EMIT customNameChanged();
}

// The group is not owned. When it is destroyed, group() turns null by itself and groupChanged() is
// not sent.
void MediaFile::setGroup(MediaFileGroup* group)
{
    if (group == m_group.data())
        return;
    m_group = group;
    Q_EMIT groupChanged();
}

void MediaFile::setMetadata(std::shared_ptr<Metadata> metadata)
{
    // The model is compared by identity here; a new model always notifies.
    if (metadata == m_metadata)
        return;
    m_metadata = std::move(metadata);
    Q_EMIT metadataChanged();
}

void MediaFile::setRelativePathComponents(QStringList components)
{
    if (components == m_relativePathComponents)
        return;
    m_relativePathComponents = std::move(components);
    Q_EMIT relativePathComponentsChanged();
}

void MediaFile::setRemoveOriginalAfterConversion(bool remove)
{
    // Set before the comparison, so choosing false while the value is still false counts as a
    // choice and the setting's default does not replace it.
    m_removeOriginalChosen = true;
    if (remove == m_removeOriginalAfterConversion)
        return;
    m_removeOriginalAfterConversion = remove;
    Q_EMIT removeOriginalAfterConversionChanged();
}

void MediaFile::setThumbnail(QImage thumbnail)
{
    // QImage compares by content, so an equal picture loaded a second time sends no signal.
    if (thumbnail == m_thumbnail)
        return;
    m_thumbnail = std::move(thumbnail);
    Q_EMIT thumbnailChanged();
}

bool MediaFile::isDRMProtected() const
{
    // Only the part after the last dot counts, in any case: "book.part1.AAX" is tested as "aax".
    return ExtensionFilters::drm().contains(QFileInfo(m_url.path()).suffix().toLower());
}

QStringList MediaFile::basicDescriptionElements() const
{
    return {};
}

// A subclass has to override this, otherwise its copy is a plain MediaFile whose mediaFileType()
// ends in a fatal error. The copy gets an id of its own and has no parent.
std::unique_ptr<MediaFile> MediaFile::createCopy() const
{
    auto copy = std::make_unique<MediaFile>(m_url);
    copy->setProbedIdentity(m_probedIdentity);
    return copy;
}

QImage MediaFile::placeholderImage() const
{
    return placeholder(QStringLiteral("GenericFile"));
}

// Asks the virtual mediaFileType(), so it works only on a concrete kind. The size is read from
// disk on each call, not taken from the cached one.
QString MediaFile::baseDescription() const
{
    return QStringLiteral("\tFile Type: ") + label(mediaFileType()) + QStringLiteral("\n\tURL: ")
           + MediaText::maskingUserName(m_url.path()) + QStringLiteral("\n\tFile Size: ")
           + MediaText::fileSizeText(HV::URL::fileSize(m_url));
}

QString MediaFile::description() const
{
    return baseDescription();
}

QStringList MediaFile::baseHumanReadableDescriptionElements() const
{
    if (m_cachedFileSize)
        return {MediaText::fileSizeText(*m_cachedFileSize)};
    if (m_measuringFileSize)
        return {};
    // Never reset, so repeated calls before the result arrives do not start further measurements.
    m_measuringFileSize = true;
    // Measured once on the pool; stored on this file's thread, and only
    // while the file still exists.
    QThreadPool::globalInstance()->start([guard = QPointer<const MediaFile>(this), url = m_url] {
        const qint64 size = HV::URL::fileSize(url);
        // Posted to the application object rather than to the file, because the pool thread cannot
        // know whether the file still exists. The guard is looked at only once the call runs on
        // the application's thread, where files are expected to live.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, size] {
                if (const MediaFile* file = guard.data())
                    const_cast<MediaFile*>(file)->storeCachedFileSize(size);
            },
            Qt::QueuedConnection);
    });
    // Empty for now; cachedFileSizeChanged() tells the caller to ask again.
    return {};
}

QStringList MediaFile::humanReadableDescriptionElements() const
{
    return baseHumanReadableDescriptionElements();
}

QString MediaFile::humanReadableDescription() const
{
    return humanReadableDescriptionElements().join(QStringLiteral(", "));
}

MediaFile::FileType MediaFile::mediaFileType() const
{
    HVFatalError(QString());
}

void MediaFile::storeCachedFileSize(qint64 size)
{
    // An empty optional differs from any number, so the first result is stored and signalled even
    // when it is 0.
    if (m_cachedFileSize == size)
        return;
    m_cachedFileSize = size;
    Q_EMIT cachedFileSizeChanged();
}

// The pointers must not be null, and each file must be of a concrete kind.
MediaFile::FileType commonBaseType(const QList<const MediaFile*>& files)
{
    QList<MediaFile::FileType> kinds;
    for (const MediaFile* file : files)
        kinds << file->mediaFileType();
    return commonKind(kinds);
}

// Repeats do not matter: audio, video, video gives audio. Audio, video and picture give none, as
// does audio together with none, which counts as a kind of its own.
MediaFile::FileType commonKind(const QList<MediaFile::FileType>& kinds)
{
    QList<MediaFile::FileType> distinct;
    for (const MediaFile::FileType kind : kinds) {
        if (!distinct.contains(kind))
            distinct << kind;
    }
    if (distinct.size() == 1)
        return distinct.first();
    if (distinct.size() == 2 && distinct.contains(MediaFile::FileType::audio)
        && distinct.contains(MediaFile::FileType::video))
        return MediaFile::FileType::audio;
    return MediaFile::FileType::none;
}

// The order decides for names that fit more than one test: "srt" is text because the extension
// sets are asked before the MIME type.
std::optional<MediaFile::FileType> expectedBaseType(const QUrl& url)
{
    const QFileInfo info(url.toLocalFile());
    // The one test that looks at the disk: a folder called "clip.pdf" is not taken for a document.
    if (info.isDir())
        return std::nullopt;
    const QString extension = info.suffix().toLower();
    if (extension == QLatin1String("pdf"))
        return MediaFile::FileType::pdf;
    if (MediaFile::ExtensionFilters::audio().contains(extension))
        return MediaFile::FileType::audio;
    if (MediaFile::ExtensionFilters::images().contains(extension))
        return MediaFile::FileType::picture;
    if (MediaFile::ExtensionFilters::text().contains(extension))
        return MediaFile::FileType::text;
    // MatchExtension keeps the file's content unread. Only video types are accepted here, so an
    // audio extension that the kit's set lacks gives none.
    const QString mime = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).name();
    if (mime.startsWith(QLatin1String("video/")))
        return MediaFile::FileType::video;
    return std::nullopt;
}
