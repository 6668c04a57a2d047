#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QJsonObject>
#include <QUrl>

#include <optional>

// What becomes of an original file once the system no longer needs it.
// Kept in the kit settings in its JSON form:
//   {"moveToTrash":{}}, {"delete":{}}, {"customMove":{"_0":"file:///folder/"}}.
class RemoveAction final
{
public:
    enum class Kind {
        moveToTrash, // to the freedesktop Trash
        deleteFile,  // removed at once ("delete" in the JSON form)
        customMove,  // moved into a folder
    };

    static RemoveAction moveToTrash() { return RemoveAction(Kind::moveToTrash, {}); }
    static RemoveAction deleteFile() { return RemoveAction(Kind::deleteFile, {}); }
    static RemoveAction customMove(const QUrl& folder) { return RemoveAction(Kind::customMove, folder); }

    Kind kind() const { return m_kind; }
    // The folder of a custom move.
    std::optional<QUrl> folder() const;

    // Carries the action out on the file (logged first). Throws
    // FileOperationError when the file system refuses; nothing is retried
    // or renamed, and the file stays where the failed operation left it (a
    // custom move onto an existing name leaves it in place). The Trash takes
    // a file only when it is one of the user's own on the file's volume
    // (TrashLocation); otherwise the file stays, and the error says why.
    void perform(const QUrl& url) const;

    QJsonObject jsonObject() const;
    QByteArray jsonData() const;
    // Throws CodingError: "Invalid number of keys found, expected one." when
    // none or more than one case member is present, a type mismatch when a
    // member is not an object, keyNotFound / dataCorrupted for a custom move
    // without a readable "_0".
    static RemoveAction fromJSONObject(const QJsonObject& object);
    static RemoveAction fromJSONData(const QByteArray& data);

    bool operator==(const RemoveAction&) const = default;

private:
    RemoveAction(Kind kind, QUrl folder) : m_kind(kind), m_folder(std::move(folder)) {}

    Kind m_kind;
    QUrl m_folder;
};

size_t qHash(const RemoveAction& action, size_t seed = 0);
