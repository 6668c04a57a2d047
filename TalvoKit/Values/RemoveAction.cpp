/*
 * Carries out what is to happen to a file (Trash, deletion or a move to a folder) and turns that
 * choice into JSON and back. perform() picks one of three helpers by kind; each checks the path
 * first and reports a refusal by throwing FileOperationError with a localized text. In the JSON
 * form the name of the single member is the kind, and just the custom move carries a value inside
 * it. The writing and the reading side share the key constants below, so changing one makes
 * settings already stored unreadable.
 */
#include "TalvoKit/Values/RemoveAction.h"

#include "HVCore/Foundation/TreeRemoval.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Platform/TrashLocation.h"
#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Values/CodingError.h"
#include "TalvoKit/Values/FileOperationError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace {

const QString moveToTrashKey = QStringLiteral("moveToTrash");
const QString deleteKey = QStringLiteral("delete");
const QString customMoveKey = QStringLiteral("customMove");
// The member inside "customMove" that holds the folder's URL.
const QString folderKey = QStringLiteral("_0");

// Puts the bare file name into the format's one placeholder; the full path and the reason travel
// in the error beside the text. It does not return, so the callers need no return after it.
[[noreturn]] void fail(const QString& format, const QString& path, const QString& reason)
{
    throw FileOperationError(Localized(format, {QFileInfo(path).fileName()}, HV::Bundle::talvoKit()), path, reason);
}

// Why the Trash cannot take the file, in words.
QString trashProblem(const TrashLocation& trash)
{
    const HVBundle& bundle = HV::Bundle::talvoKit();
    const QString& folder = trash.problemFolder();
    switch (trash.problem()) {
    case TrashLocation::Problem::none:
        break;
    case TrashLocation::Problem::cannotBeMade:
        return Localized(QStringLiteral("the Trash folder “%@” cannot be made: %@."), {folder, trash.reason()}, bundle);
    case TrashLocation::Problem::notAFolder:
        return Localized(QStringLiteral("“%@” is not a folder."), {folder}, bundle);
    case TrashLocation::Problem::aLink:
        return Localized(QStringLiteral("“%@” is a link, not a folder of your own."), {folder}, bundle);
    case TrashLocation::Problem::anotherUsers:
        return Localized(QStringLiteral("“%@” belongs to another user."), {folder}, bundle);
    case TrashLocation::Problem::notWritable:
        return Localized(QStringLiteral("“%@” cannot be written to: %@."), {folder, trash.reason()}, bundle);
    case TrashLocation::Problem::anotherVolume:
        return Localized(QStringLiteral("the Trash “%@” is on another volume."), {folder}, bundle);
    }
    // Reached for Problem::none, which has no words of its own.
    return {};
}

void moveFileToTrash(const QString& path)
{
    QFile file(path);
    // QFile::exists() follows links, so a link whose target is gone counts as not existing here,
    // while removeItem() and moveItem() accept one.
    if (!file.exists())
        fail(QStringLiteral("“%@” couldn't be moved to the Trash because it doesn't exist."), path, {});
    // Only into a Trash of the user's own: where there is none that can
    // take the file, it stays where it is.
    const TrashLocation trash = TrashLocation::forFile(path);
    if (!trash.isUsable()) {
        const QString problem = trashProblem(trash);
        // The problem appears in the message and is also handed over as the reason; fail() would
        // leave it out of the message.
        throw FileOperationError(Localized(QStringLiteral("“%@” couldn't be moved to the Trash: %@"),
                                           {QFileInfo(path).fileName(), problem}, HV::Bundle::talvoKit()),
                                 path, problem);
    }
    if (!file.moveToTrash())
        fail(QStringLiteral("“%@” couldn't be moved to the Trash."), path, file.errorString());
}

void removeItem(const QString& path)
{
    const QFileInfo info(path);
    // exists() looks at a link's target, so the second test is what lets a dangling link be
    // removed.
    if (!info.exists() && !info.isSymLink())
        fail(QStringLiteral("“%@” couldn't be removed because it doesn't exist."), path, {});
    // A link to a folder also answers true to isDir(). It must not reach removeTree():
    // QFile::remove() below takes away the link itself and leaves the folder it points to alone.
    if (info.isDir() && !info.isSymLink()) {
        if (!HV::TreeRemoval::removeTree(path))
            fail(QStringLiteral("“%@” couldn't be removed."), path, {});
        return;
    }
    QFile file(path);
    if (!file.remove())
        fail(QStringLiteral("“%@” couldn't be removed."), path, file.errorString());
}

void moveItem(const QString& path, const QString& destination)
{
    const QFileInfo source(path);
    // As in removeItem(), a dangling link is still an item that can be moved.
    if (!source.exists() && !source.isSymLink())
        fail(QStringLiteral("“%@” couldn't be moved because it doesn't exist."), path, {});
    const QFileInfo target(destination);
    // A dangling link at the destination takes up the name too, though exists() says false for it.
    // The reason handed over here is the destination, as no system error has occurred yet.
    if (target.exists() || target.isSymLink())
        fail(QStringLiteral("“%@” couldn't be moved because an item with the same name already exists."), path,
             destination);
    // absolutePath() is the parent folder: for /done/clip.mov it is /done. A missing folder is
    // reported, not created.
    if (!QFileInfo(target.absolutePath()).isDir())
        fail(QStringLiteral("“%@” couldn't be moved because the destination folder doesn't exist."), path,
             target.absolutePath());
    // QFile::rename refuses an existing destination and copies across volumes.
    QFile file(path);
    if (!file.rename(destination))
        fail(QStringLiteral("“%@” couldn't be moved."), path, file.errorString());
}

CodingError invalidKeyCount()
{
    // The key path is empty because the error concerns the outermost object.
    return CodingError(CodingError::Kind::typeMismatch, {},
                       QStringLiteral("Invalid number of keys found, expected one."));
}

} // namespace

std::optional<QUrl> RemoveAction::folder() const
{
    // The other kinds hold an empty URL, which must not pass for a folder.
    if (m_kind != Kind::customMove)
        return std::nullopt;
    return m_folder;
}

void RemoveAction::perform(const QUrl& url) const
{
    // A URL that is not a local file gives an empty path, which the helpers then report as an item
    // that doesn't exist.
    const QString path = url.toLocalFile();
    const QString fileName = QFileInfo(path).fileName();
    switch (m_kind) {
    case Kind::moveToTrash:
        HVLog([&] { return QStringLiteral("Moving ") + fileName + QStringLiteral(" to Trash."); });
        moveFileToTrash(path);
        return;
    case Kind::deleteFile:
        HVLog([&] { return QStringLiteral("Deleting ") + fileName + QStringLiteral("."); });
        removeItem(path);
        return;
    case Kind::customMove: {
        const QString folderPath = m_folder.toLocalFile();
        HVLog([&] {
            return QStringLiteral("Moving ") + fileName + QStringLiteral(" to custom destination: ") + folderPath
                + QStringLiteral(".");
        });
        // The file keeps its name: /in/clip.mov with the folder /done goes to /done/clip.mov.
        moveItem(path, QDir(folderPath).filePath(fileName));
        return;
    }
    }
}

QJsonObject RemoveAction::jsonObject() const
{
    switch (m_kind) {
    case Kind::moveToTrash:
        return {{moveToTrashKey, QJsonObject()}};
    case Kind::deleteFile:
        return {{deleteKey, QJsonObject()}};
    case Kind::customMove:
        // Full encoding writes a space in the folder's name as %20, so that the strict parser in
        // fromJSONObject() accepts the text again.
        return {{customMoveKey, QJsonObject {{folderKey, m_folder.toString(QUrl::FullyEncoded)}}}};
    }
    return {};
}

QByteArray RemoveAction::jsonData() const
{
    return QJsonDocument(jsonObject()).toJson(QJsonDocument::Compact);
}

RemoveAction RemoveAction::fromJSONObject(const QJsonObject& object)
{
    // Collects which of the three known names occur. Other members are ignored:
    // {"delete":{},"x":1} still reads as a deletion, while {} and an object with both "delete" and
    // "customMove" are refused.
    const QStringList present = [&] {
        QStringList keys;
        for (const QString& key : {moveToTrashKey, deleteKey, customMoveKey}) {
            if (object.contains(key))
                keys.append(key);
        }
        return keys;
    }();
    if (present.size() != 1)
        throw invalidKeyCount();
    const QString& key = present.first();
    const QJsonValue member = object.value(key);
    // The value must be an object even where nothing is read from it, so {"delete":null} is
    // refused. For the Trash and for deletion, the object's contents are not looked at.
    if (!member.isObject())
        throw CodingError(CodingError::Kind::typeMismatch, {key},
                          QStringLiteral("Expected to decode a keyed container but found another value instead."));
    if (key == moveToTrashKey)
        return moveToTrash();
    if (key == deleteKey)
        return deleteFile();
    const QJsonObject payload = member.toObject();
    // A missing "_0" and one of the wrong type are told apart: here keyNotFound, below
    // typeMismatch. Both name the path through the case's key.
    if (!payload.contains(folderKey))
        throw CodingError(CodingError::Kind::keyNotFound, {key, folderKey},
                          QStringLiteral("No value associated with key \"_0\"."));
    const QJsonValue folder = payload.value(folderKey);
    if (!folder.isString())
        throw CodingError(CodingError::Kind::typeMismatch, {key, folderKey},
                          QStringLiteral("Expected to decode a URL string but found another value instead."));
    // Strict mode rejects a malformed URL, where Qt's default mode would try to mend it.
    const QUrl url(folder.toString(), QUrl::StrictMode);
    if (folder.toString().isEmpty() || !url.isValid())
        throw CodingError(CodingError::Kind::dataCorrupted, {key, folderKey}, QStringLiteral("Invalid URL string."));
    return customMove(url);
}

RemoveAction RemoveAction::fromJSONData(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Text that is not JSON is dataCorrupted; valid JSON with another outermost value, such as an
    // array, is a typeMismatch below.
    if (error.error != QJsonParseError::NoError)
        throw CodingError(CodingError::Kind::dataCorrupted, {},
                          QStringLiteral("The given data was not valid JSON: ") + error.errorString());
    if (!document.isObject())
        throw CodingError(CodingError::Kind::typeMismatch, {},
                          QStringLiteral("Expected to decode a keyed container but found another value instead."));
    return fromJSONObject(document.object());
}

size_t qHash(const RemoveAction& action, size_t seed)
{
    // The kind goes into the hash so that the two actions without a folder differ. Kind and folder
    // are also what operator== compares, so equal actions hash alike.
    const size_t index = size_t(action.kind());
    if (const auto folder = action.folder())
        return qHashMulti(seed, index, *folder);
    return qHashMulti(seed, index);
}
