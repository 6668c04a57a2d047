#pragma once

#include <QString>
#include <QTemporaryDir>

// A folder of this process's own beside a file whose metadata is written:
// ExifTool and FFmpeg write their work files there, never beside the file,
// so that none of them meets a link someone else planted at a name they
// write (the folder is new, hidden, and only its owner may enter it or
// write into it). The file is linked into the folder under a short name of
// its own (copied where the file system has no hard links), written there,
// and moved back over the file in one step. The folder goes with what it
// holds when the object is destroyed, or when the application object goes
// while the write has not ended.
class MetadataWorkFolder final
{
public:
    // Makes the folder in the file's folder; throws
    // MetadataManager::FileOperationError when it cannot be made.
    explicit MetadataWorkFolder(const QString& filePath);
    ~MetadataWorkFolder();
    MetadataWorkFolder(const MetadataWorkFolder&) = delete;
    MetadataWorkFolder& operator=(const MetadataWorkFolder&) = delete;

    // The work file in the folder: a hidden random name with the file's
    // extension.
    const QString& workPath() const { return m_workPath; }

    // Puts the file at the work path; throws FileOperationError.
    void takeFile() const;
    // Removes what a writer that ended half-way left in the folder (ExifTool's
    // work file beside the work file), so that the write can run again.
    void removeLeftovers() const;
    // Moves the written work file over the file; throws FileOperationError.
    void moveBack() const;

private:
    QString m_filePath;
    QTemporaryDir m_folder;
    QString m_workPath;
};
