#pragma once

#include "HVCore/Logging/HVError.h"

#include <QString>

// A failure of loading, decoding or saving a help book. The description is
// the platform's own text for file and folder errors and names the key or
// value for decoding errors.
class HelpBookError final : public HVError
{
public:
    enum class Kind {
        fileReading,         // a file could not be read
        folderListing,       // the book's folder could not be listed
        fileWriting,         // a file could not be written
        dataCorrupted,       // not JSON, or a value that no field accepts
        keyNotFound,         // a required key is missing
        typeMismatch,        // a value of the wrong JSON type
        invalidFileName,     // an identifier or image name that is not one plain file name
        duplicateIdentifier, // two articles that would be saved to one file
    };

    HelpBookError(Kind kind, QString description, QString path = {});

    Kind kind() const { return m_kind; }
    // The file or folder concerned, when there is one.
    const QString& path() const { return m_path; }

private:
    Kind m_kind;
    QString m_path;
};
