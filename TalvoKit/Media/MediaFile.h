#pragma once

#include "TalvoKit/Media/FileIdentity.h"
#include "TalvoKit/Media/MediaFileGroup.h"

#include "HVCore/Logging/HVError.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>

class Conversion; // the conversion engine's job attached to a file
class Metadata;   // the metadata model of a file

// One input file from the moment it was recognised until its conversion
// group lets it go. The base holds what every kind has: the URL and an
// identifier, the per-file choices (custom name and destination, removal of
// the original, callback URL, edited metadata), the relative path inside a
// folder added whole, the group (weak) and the current conversion (owned),
// the thumbnail and the measured file size. Concrete kinds override the kind,
// the descriptions, the DRM test, the placeholder, the thumbnail loader and
// the copy.
//
// Files compare by identity: two objects for the same URL are two inputs.
// Every property setter stores a value equal to the current one without
// emitting its signal; each signal is emitted on the file's thread after a
// real change.
class MediaFile : public QObject
{
    Q_OBJECT

public:
    // The media kinds; presets, built-in groups and pickers are keyed by it.
    enum class FileType { none = 0, audio = 1, video = 2, picture = 3, pdf = 6, text = 7 };
    static std::optional<FileType> fileType(int rawValue);
    static QList<FileType> allFileTypes();
    static QString label(FileType type);
    // The case name ("none", "audio", ...); settings keys are built from it.
    static QString caseName(FileType type);

    // The fixed sets of lower-case path extensions.
    struct ExtensionFilters final
    {
        static const QSet<QString>& audio();
        static const QSet<QString>& blacklist();
        static const QSet<QString>& drm();
        static const QSet<QString>& images();
        static const QSet<QString>& subtitles();
        static const QSet<QString>& text();
    };

    enum class ProcessingErrorType {
        drmProtected,
        blacklisted,
        fileNotSupportedInOmbra,
        fileTypeMismatch,
        fullSystemAccessRequired,
        unreadable,
        unrecognizedFileFormat,
        unknown,
        // Nothing is there (or only a link to nothing).
        fileNotFound,
        danglingLink,
        // A link whose links lead round in a circle and never reach a file.
        linkLoop,
        // A link this user may not follow: another user's in a folder that
        // every user may write into (fs.protected_symlinks), or one whose way
        // leads through a folder closed to the user.
        linkRefused,
        // The name's bytes are not UTF-8: the path that reached the kit
        // names a file that does not exist.
        invalidFileName,
        // A pipe, socket or device, which cannot be read twice.
        notARegularFile,
        // A file of a text extension whose bytes are no text (NUL bytes of
        // no UTF-16 or UTF-32).
        notText,
        // A PDF document that opens only with its password.
        passwordProtected,
        // A playlist or list of files (HLS, concat, ...) where a media file
        // was expected: converting it would read other files into the output.
        refersToOtherFiles,
        // A text larger than a text to convert may be (read by its size).
        textTooLarge,
    };

    // Why a URL did not become a media file; the text names the file.
    class ProcessingError final : public HVError
    {
    public:
        ProcessingError(ProcessingErrorType errorType, QUrl url);
        // A file whose reading failed for a cause the system told in words
        // (a program that could not be started, too many open files): said
        // with its name rather than as an unknown error.
        ProcessingError(QUrl url, QString cause);

        ProcessingErrorType errorType() const { return m_errorType; }
        const QUrl& url() const { return m_url; }
        // The cause in words, where one was told.
        const QString& cause() const { return m_cause; }

        // The sentence with the name as it stands (for the command line and
        // the log).
        QString localizedDescription() const;
        // The same sentence as a window shows it: the name in its displayed
        // form, set apart as its own direction run (HV::isolatedFileName).
        QString displayedDescription() const;
        QString errorDescription() const override { return localizedDescription(); }
        std::optional<QString> failureReason() const override { return localizedDescription(); }

        bool operator==(const ProcessingError& other) const
        {
            return m_errorType == other.m_errorType && m_url == other.m_url && m_cause == other.m_cause;
        }

    private:
        QString describe(const QString& fileName) const;

        ProcessingErrorType m_errorType;
        QUrl m_url;
        QString m_cause;
    };

    // Thrown where no image could be made for a thumbnail.
    class GenericImageGenerationError final : public HVError
    {
    public:
        explicit GenericImageGenerationError(QString localizedDescription = QStringLiteral("Failed to generate image"),
                                             const char* file = __builtin_FILE(), int line = __builtin_LINE());
        const QString& localizedDescription() const { return m_localizedDescription; }
        const char* file() const { return m_file; }
        int line() const { return m_line; }

    private:
        const char* m_file;
        QString m_localizedDescription;
        int m_line;
    };

    // What a thumbnail load ended with.
    struct ThumbnailResult final
    {
        enum class Kind { success, error, unsupported };
        Kind kind = Kind::unsupported;
        QImage image;             // success
        std::exception_ptr error; // error

        static ThumbnailResult success(QImage image) { return {Kind::success, std::move(image), nullptr}; }
        static ThumbnailResult failure(std::exception_ptr error) { return {Kind::error, {}, std::move(error)}; }
        static ThumbnailResult unsupported() { return {}; }
    };

    // A file for the URL with the default choices. The kit-setting default
    // of removeOriginalAfterConversion arrives on the next turn of the
    // file's thread unless a value was set before then.
    explicit MediaFile(QUrl url, QObject* parent = nullptr);
    ~MediaFile() override;

    const QUrl& url() const { return m_url; }
    const QString& id() const { return m_id; }

    std::optional<QUrl> callbackURL() const { return m_callbackURL; }
    void setCallbackURL(std::optional<QUrl> url);
    std::shared_ptr<Conversion> conversion() const { return m_conversion; }
    // Every assignment, also of the same conversion, makes the group recount.
    void setConversion(std::shared_ptr<Conversion> conversion);
    std::optional<QUrl> customDestinationURL() const { return m_customDestinationURL; }
    void setCustomDestinationURL(std::optional<QUrl> url);
    std::optional<QString> customName() const { return m_customName; }
    void setCustomName(std::optional<QString> name);
    MediaFileGroup* group() const { return m_group.data(); }
    void setGroup(MediaFileGroup* group);
    std::shared_ptr<Metadata> metadata() const { return m_metadata; }
    void setMetadata(std::shared_ptr<Metadata> metadata);
    const QStringList& relativePathComponents() const { return m_relativePathComponents; }
    void setRelativePathComponents(QStringList components);
    bool removeOriginalAfterConversion() const { return m_removeOriginalAfterConversion; }
    void setRemoveOriginalAfterConversion(bool remove);
    const QImage& thumbnail() const { return m_thumbnail; }
    void setThumbnail(QImage thumbnail);
    // Which file the URL named when the file was recognised (set by the
    // recognition, carried by createCopy()); none for a file made otherwise.
    // Its conversion reads only this file (SourcePins). No signal.
    const std::optional<FileIdentity>& probedIdentity() const { return m_probedIdentity; }
    void setProbedIdentity(std::optional<FileIdentity> identity) { m_probedIdentity = identity; }

    // Whether the file is copy-protected: here by its extension.
    virtual bool isDRMProtected() const;
    // Short elements for the interface; none here.
    virtual QStringList basicDescriptionElements() const;
    // A fresh file of the same kind for the same URL that carries none of
    // this file's choices.
    virtual std::unique_ptr<MediaFile> createCopy() const;
    // The picture shown while there is no thumbnail.
    virtual QImage placeholderImage() const;
    // The multi-line text for the log; the login name is masked.
    virtual QString description() const;
    // Elements for the interface: here the file size once it was measured
    // (the first read starts the measurement and gives nothing).
    virtual QStringList humanReadableDescriptionElements() const;
    QString humanReadableDescription() const;
    // The media kind; every concrete class has its own.
    virtual FileType mediaFileType() const;

    // Makes sure a thumbnail (or, with thumbnails turned off, the placeholder)
    // will be stored in thumbnail(). Returns at once. The switch is read
    // from the application's settings store, not the kit's. Main thread.
    void startLoadingThumbnail();
    // Makes the file's thumbnail; never throws.
    virtual QCoro::Task<ThumbnailResult> loadThumbnail();

Q_SIGNALS:
    void callbackURLChanged();
    void conversionChanged();
    void customDestinationURLChanged();
    void customNameChanged();
    void groupChanged();
    void metadataChanged();
    void relativePathComponentsChanged();
    void removeOriginalAfterConversionChanged();
    void thumbnailChanged();
    // A load that startLoadingThumbnail() set going has ended, with a
    // thumbnail or without one.
    void thumbnailLoadEnded();
    // The size for humanReadableDescriptionElements() arrived.
    void cachedFileSizeChanged();

protected:
    // The elements of the base, for subclasses that skip their parent's.
    QStringList baseHumanReadableDescriptionElements() const;
    // The base's three description lines.
    QString baseDescription() const;
    // The picture resource "Default<word>Image" of the kit.
    static QImage placeholder(const QString& word);

private:
    void storeCachedFileSize(qint64 size);

    std::optional<QUrl> m_callbackURL;
    std::shared_ptr<Conversion> m_conversion;
    std::optional<QUrl> m_customDestinationURL;
    std::optional<QString> m_customName;
    QPointer<MediaFileGroup> m_group;
    std::shared_ptr<Metadata> m_metadata;
    QStringList m_relativePathComponents;
    bool m_removeOriginalAfterConversion = false;
    bool m_removeOriginalChosen = false; // set before the setting's default arrived
    QImage m_thumbnail;
    std::optional<FileIdentity> m_probedIdentity;
    const QUrl m_url;
    std::optional<qint64> m_cachedFileSize;
    // Whether the size is being measured (a row asks on every refresh).
    mutable bool m_measuringFileSize = false;
    const QString m_id;
};

size_t qHash(MediaFile::FileType type, size_t seed = 0);
size_t qHash(const MediaFile::ProcessingError& error, size_t seed = 0);

// The kind that all the files share: one kind, or audio for a mix of audio
// and video, else none (also for no files).
MediaFile::FileType commonBaseType(const QList<const MediaFile*>& files);
// The same for files of these kinds.
MediaFile::FileType commonKind(const QList<MediaFile::FileType>& kinds);
// The kind a file is expected to be by its name alone, before it is read:
// PDF, audio, picture or text by the kit's extensions, video by the
// extension's MIME type; none for a folder or another name.
std::optional<MediaFile::FileType> expectedBaseType(const QUrl& url);
