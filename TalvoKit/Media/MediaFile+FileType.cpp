/*
 * Holds the fixed tables behind the media kinds: their raw values, their names and the path
 * extensions that belong to them. Raw numbers are turned into kinds by searching allFileTypes(),
 * so that list decides which values are accepted. The extension sets are built on first use and
 * then shared by reference for the rest of the run.
 */
#include "TalvoKit/Media/MediaFile.h"

#include "TalvoKit/Bundle+TalvoKit.h"

#include "HVCore/Localization/Localized.h"

// The raw values have a gap, so a plain cast would let through numbers that name no kind: 3 gives
// picture, while 4 and 5 give none.
std::optional<MediaFile::FileType> MediaFile::fileType(int rawValue)
{
    for (FileType type : allFileTypes()) {
        if (int(type) == rawValue)
            return type;
    }
    return std::nullopt;
}

// A kind added to the enum must be added here too, or fileType() refuses its raw value.
QList<MediaFile::FileType> MediaFile::allFileTypes()
{
    return {FileType::none, FileType::audio, FileType::video, FileType::picture, FileType::pdf, FileType::text};
}

// For display only: the text follows the language, and picture reads "Image". Use caseName() for
// anything that is stored.
QString MediaFile::label(FileType type)
{
    switch (type) {
    case FileType::none:
        return Localized(QStringLiteral("None"), HV::Bundle::talvoKit());
    case FileType::audio:
        return Localized(QStringLiteral("Audio"), HV::Bundle::talvoKit());
    case FileType::video:
        return Localized(QStringLiteral("Video"), HV::Bundle::talvoKit());
    case FileType::picture:
        return Localized(QStringLiteral("Image"), HV::Bundle::talvoKit());
    case FileType::pdf:
        return QStringLiteral("PDF");
    case FileType::text:
        return Localized(QStringLiteral("Text"), HV::Bundle::talvoKit());
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers can warn
    // about a kind without a case.
    return {};
}

// These strings are not localized and must stay as they are, because settings saved under the old
// keys would no longer be found.
QString MediaFile::caseName(FileType type)
{
    switch (type) {
    case FileType::none:
        return QStringLiteral("none");
    case FileType::audio:
        return QStringLiteral("audio");
    case FileType::video:
        return QStringLiteral("video");
    case FileType::picture:
        return QStringLiteral("picture");
    case FileType::pdf:
        return QStringLiteral("pdf");
    case FileType::text:
        return QStringLiteral("text");
    }
    return {};
}

size_t qHash(MediaFile::FileType type, size_t seed)
{
    return qHash(int(type), seed);
}

namespace {

// Lookups are case-sensitive. The names have to be lower case, as callers lower the suffix before
// they ask.
QSet<QString> extensionSet(std::initializer_list<const char*> names)
{
    QSet<QString> result;
    for (const char* name : names)
        result.insert(QString::fromLatin1(name));
    return result;
}

} // namespace

// A function-local static is initialized once even when several threads come first at the same
// time; the same holds for the sets below.
const QSet<QString>& MediaFile::ExtensionFilters::audio()
{
    static const QSet<QString> set = extensionSet({"aac", "m4a", "m4b", "mp3", "wav", "flac", "opus", "dsf", "ape"});
    return set;
}

const QSet<QString>& MediaFile::ExtensionFilters::blacklist()
{
    static const QSet<QString> set = extensionSet({"doc", "rtf", "part", "zip", "rar", "dmg", "iso"});
    return set;
}

const QSet<QString>& MediaFile::ExtensionFilters::drm()
{
    static const QSet<QString> set = extensionSet({"aax", "qsv", "mgg"});
    return set;
}

const QSet<QString>& MediaFile::ExtensionFilters::images()
{
    static const QSet<QString> set = extensionSet(
        {"tif", "tiff", "png", "jpg", "jpeg", "psd", "bmp", "icns", "gif", "heic", "heif", "webp", "svg", "dng", "nef",
         "arw", "pict", "pct", "cr2", "eps", "orf", "jfif", "cr3", "jxl", "psb", "sfw", "jp2", "avif", "tga", "hif"});
    return set;
}

const QSet<QString>& MediaFile::ExtensionFilters::subtitles()
{
    static const QSet<QString> set = extensionSet({"srt", "ass", "vtt", "dfxp", "smi"});
    return set;
}

// "srt" is in subtitles() as well, so the sets do not exclude each other and the order in which a
// caller asks them matters.
const QSet<QString>& MediaFile::ExtensionFilters::text()
{
    static const QSet<QString> set =
        extensionSet({"txt", "h", "c", "cpp", "m", "mm", "html", "htm", "php", "srt", "sub"});
    return set;
}
