#pragma once

#include "TalvoKit/Media/MediaFile.h"

#include "HVCore/Logging/HVError.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class Preset;

// Decides where a conversion writes its output: the folder (the file's own
// destination, its group's, the fixed one of the settings, the source
// folder, the temporary folder of a command-line process or the user's
// choice), the file name and the extension, with " - 01", " - 02", ... when
// the name is taken. The folder is taken as it is reached when the name is
// chosen: a link to a folder (or one on its way) is followed then, once a
// batch (see batch()), and the output's path names the folder itself.
//
// The chosen name is promised in this process at once (OutputNames), so two
// requests never get one name, and no existing file is ever overwritten; a
// caller that writes right away gets the empty file made at once, while a
// conversion makes its file only when it begins to write, so that one that
// never writes leaves nothing behind, whatever ends the program. An empty
// file of the same name that no process holds (one an earlier run left when
// it was killed) is taken over rather than numbered around. A name stem (custom name, stitched name, preset name) is
// one path component: "/" and NUL become "-", and a stem that is empty, "."
// or ".." falls back to the source file's name; relative folder components
// that are not one plain component are left out. Keeps nothing between
// requests but the folders a batch followed, until it ends. Main thread.
class DestinationManager final
{
public:
    using MediaFiles = QList<std::shared_ptr<MediaFile>>;

    // The output file could not be created where it belongs: the folder is
    // missing, read-only or not the user's to write.
    class DestinationError final : public HVError
    {
    public:
        // The output's own file name, its folder and the cause.
        DestinationError(QString fileName, QString folder, QString reason);
    };

    static const DestinationManager& shared();

    // A batch of names, held for as long as the token lives (a group's
    // start of its files, a start of every group, the files of one
    // `talvo convert`; batches held at once count as one): a folder the user
    // named is followed when the batch's first name is chosen there, and
    // every later name of the batch goes to the folder it led to then, so
    // that a link put in the named folder's place meanwhile is met as what
    // it is (no longer a folder) rather than followed elsewhere. Once the
    // last token goes the folders are forgotten, and the next batch follows
    // the links as they are then (the user may point one at another disk
    // between two batches). A name chosen outside any batch follows them on
    // its own. Main thread.
    static std::shared_ptr<void> batch();

    // The output URL for the files (at least one), or none when the user
    // cancelled the folder question (or the preset went away while it was
    // asked). The question is awaited, never run in a nested loop. Creates the reservation file and, with
    // "ZQPreserveRelativeDirectoryStructure" on, the relative folders. A name
    // is shortened (never its counter or extension) to fit the 255 bytes of
    // a file name. Throws DestinationError when the file cannot be created
    // in the folder at all.
    //
    // How the chosen name is reserved: with an empty file made at once, for
    // a caller that writes right away (a track export), or as a promise
    // whose file the conversion makes when its task launches (OutputNames).
    enum class Reservation { emptyFile, promise };
    QCoro::Task<std::optional<QUrl>> destinationURL(MediaFiles files, const Preset* preset,
                                                    std::optional<QString> customFileName,
                                                    std::optional<QString> pathExtension,
                                                    Reservation reservation = Reservation::emptyFile) const;

    // The text as one file-name component: "/" and NUL replaced by "-";
    // none for an empty text, "." and "..".
    static std::optional<QString> pathComponent(const QString& text);
    // Why the folder question is asked: no folder is set in the settings,
    // or the source's folder is missing or cannot be written to.
    static QString folderQuestionReason(const QUrl& sourceFolder, bool saveToSourceFolder);

private:
    QCoro::Task<std::optional<QUrl>> chooseBaseFolder(MediaFiles files) const;
    QUrl _destinationURL(const MediaFiles& files, const QUrl& baseURL, const Preset* preset,
                         const std::optional<QString>& customFileName,
                         const std::optional<QString>& pathExtension, Reservation reservation) const;
};
