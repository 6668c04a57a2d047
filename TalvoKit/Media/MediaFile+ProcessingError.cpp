/*
 * Turns the reason why a URL did not become a media file into a sentence for the user. Both public
 * descriptions go through describe() and differ only in the form of the file name they pass, so
 * the command line and the windows always say the same thing. The type picks the sentence; a cause
 * in words counts only for the unknown type.
 */
#include "TalvoKit/Media/MediaFile.h"

#include "TalvoKit/Bundle+TalvoKit.h"

#include "HVCore/Foundation/RegularFileReading.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Text/FileNameDisplay.h"
#include "TalvoKit/Media/TextFile.h"

MediaFile::ProcessingError::ProcessingError(ProcessingErrorType errorType, QUrl url)
    : m_errorType(errorType), m_url(std::move(url))
{
}

// The type is fixed to unknown because that is the one case in which describe() looks at the
// cause.
MediaFile::ProcessingError::ProcessingError(QUrl url, QString cause)
    : m_errorType(ProcessingErrorType::unknown), m_url(std::move(url)), m_cause(std::move(cause))
{
}

// Only the last part of the URL's path is shown, not the folders that lead to it.
QString MediaFile::ProcessingError::localizedDescription() const
{
    return describe(m_url.fileName());
}

// The isolated name is for display only: it is not meant to be compared with a real file name or
// used to open one.
QString MediaFile::ProcessingError::displayedDescription() const
{
    return describe(HV::isolatedFileName(m_url.fileName()));
}

// Takes the name as an argument instead of reading m_url, which lets one switch serve both forms.
// A new error type needs its case here, otherwise its description is empty.
QString MediaFile::ProcessingError::describe(const QString& fileName) const
{
    const HVBundle kit = HV::Bundle::talvoKit();
    // The argument list shared by the sentences with one placeholder; the case that also states a
    // size builds its own.
    const QVariantList name = {fileName};
    switch (m_errorType) {
    case ProcessingErrorType::drmProtected:
        return Localized(QStringLiteral("%@ is DRM protected. DRM protected files cannot be converted by Talvo."), name,
                         kit);
    // Two separately translated sentences joined by a space: the first names the file, the second
    // gives the reason.
    case ProcessingErrorType::blacklisted:
        return Localized(QStringLiteral("'%@' cannot be processed."), name, kit) + u' '
               + Localized(QStringLiteral("File type is blacklisted by a file extension filter."), kit);
    case ProcessingErrorType::fileNotSupportedInOmbra:
        return QStringLiteral("Not supported in Ombra yet.");
    case ProcessingErrorType::fileTypeMismatch:
        return Localized(QStringLiteral("'%@' is not of the required file type."), name, kit);
    // This sentence has no placeholder, so the file name does not appear in it.
    case ProcessingErrorType::fullSystemAccessRequired:
        return Localized(QStringLiteral("VIDEO_TS folders require full file system access."), kit);
    case ProcessingErrorType::unreadable:
        return Localized(QStringLiteral("'%@' cannot be read. Make sure that the file is in correct format."), name,
                         kit);
    case ProcessingErrorType::unrecognizedFileFormat:
        return Localized(QStringLiteral("'%@' cannot be processed."), name, HVBundle::main()) + u' '
               + Localized(QStringLiteral("Unrecognized file format."), kit);
    case ProcessingErrorType::unknown:
        // The cause is appended as it was given, without a translation. An empty cause falls
        // through to the general sentence, so an error made with an empty cause reads like one
        // made with the unknown type alone.
        if (!m_cause.isEmpty())
            return Localized(QStringLiteral("'%@' cannot be processed."), name, HVBundle::main()) + u' ' + m_cause;
        return Localized(QStringLiteral("Unknown error occurred while processing %@."), name, kit);
    case ProcessingErrorType::fileNotFound:
        return Localized(QStringLiteral("'%@' does not exist."), name, kit);
    case ProcessingErrorType::danglingLink:
        return Localized(QStringLiteral("'%@' is a link to a file that does not exist."), name, kit);
    case ProcessingErrorType::linkLoop:
        return Localized(QStringLiteral("'%@' is a link that never reaches a file: its links lead round in a circle."),
                         name, kit);
    case ProcessingErrorType::linkRefused:
        return Localized(QStringLiteral("'%@' is a link that this user may not follow (permission denied): the system "
                                        "refuses another user's link in a folder that every user may write into, and a "
                                        "folder on its way may be closed. Open the file it leads to itself."),
                         name, kit);
    case ProcessingErrorType::invalidFileName:
        return Localized(QStringLiteral("The name of '%@' is not valid UTF-8, so the file cannot be opened. Rename "
                                        "it and try again."),
                         name, kit);
    case ProcessingErrorType::notARegularFile:
        return Localized(QStringLiteral("'%@' is not a regular file (a pipe, socket or device) and cannot be "
                                        "converted."),
                         name, kit);
    case ProcessingErrorType::notText:
        return Localized(QStringLiteral("'%@' is not a text file: it holds bytes that no text has."), name, kit);
    case ProcessingErrorType::passwordProtected:
        return Localized(QStringLiteral("'%@' is protected by a password. Remove the password and try again."), name,
                         kit);
    case ProcessingErrorType::refersToOtherFiles:
        return Localized(QStringLiteral("'%@' is not a media file but a playlist or list that refers to other files, "
                                        "so it is not converted."),
                         name, kit);
    // The values follow the order of the placeholders, name before size. The limit comes from
    // TextFile::maximumSize, so the sentence follows when that constant changes.
    case ProcessingErrorType::textTooLarge:
        return Localized(QStringLiteral("'%@' is larger than %@, the most a text to convert may hold, so it is not read."),
                         {fileName, HV::RegularFileReading::sizeText(TextFile::maximumSize)}, kit);
    }
    return {};
}

// Hashes the same three fields that operator== compares, so equal errors get equal hashes. A field
// added to one has to be added to the other, or lookups in a QSet or QHash miss.
size_t qHash(const MediaFile::ProcessingError& error, size_t seed)
{
    return qHashMulti(seed, int(error.errorType()), error.url(), error.cause());
}

// The description is copied into the base before it is moved into the member, which is sound
// because bases are initialized first. Only the pointer to the file name is kept, so the text must
// outlive the error, as the default from __builtin_FILE() does. Being default arguments, file and
// line name the place that creates the error.
MediaFile::GenericImageGenerationError::GenericImageGenerationError(QString localizedDescription, const char* file,
                                                                    int line)
    : HVError(localizedDescription), m_file(file), m_localizedDescription(std::move(localizedDescription)), m_line(line)
{
}
