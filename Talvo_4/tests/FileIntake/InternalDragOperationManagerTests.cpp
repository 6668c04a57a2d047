/*
 * Exercises the one shared drag manager, whose record outlives a test. Building drag data with
 * itemProvider() also records the file as the one being dragged, while fileID() reads an
 * identifier from the data alone. The first test ends by clearing the record, and the second
 * destroys its file, so both leave it null.
 */
#include "Talvo_4/FileIntake/InternalDragOperationManager.h"
#include "Talvo_4/Shared/ContentTypes.h"

#include "TalvoKit/Media/MediaFile.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString internalType = QString::fromLatin1(ContentTypes::internalFileDragMimeName);

} // namespace

// The drag's data carries the file's identifier and no URLs; data of
// other drags gives none.
TEST(InternalDragOperationManager, TheIdentifierComesBackFromTheDragData)
{
    InternalDragOperationManager& manager = InternalDragOperationManager::shared();
    MediaFile file(QUrl::fromLocalFile(QStringLiteral("/tmp/clip.mov")));
    // The caller owns the returned data. The same call has already recorded the file, as the next
    // line expects.
    const std::unique_ptr<QMimeData> data(manager.itemProvider(file));
    EXPECT_EQ(manager.currentlyDraggedFile(), &file);
    EXPECT_EQ(InternalDragOperationManager::fileID(data.get()), file.id());
    EXPECT_FALSE(data->hasUrls());
    EXPECT_EQ(data->formats(), QStringList{internalType});
    // fileID() is static and depends on its argument, so the cases below run with no drag
    // recorded.
    manager.setCurrentlyDraggedFile(nullptr);

    const struct {
        const char* name;
        std::function<void(QMimeData&)> fill;
    } others[] = {
        {"only URLs", [](QMimeData& other) { other.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/clip.mov"))}); }},
        {"text", [](QMimeData& other) { other.setText(QStringLiteral("clip.mov")); }},
        {"empty identifier", [](QMimeData& other) { other.setData(internalType, {}); }},
        {"not UTF-8", [](QMimeData& other) { other.setData(internalType, QByteArray("\xff\xfe\xc3", 3)); }},
    };
    // A fresh QMimeData per case keeps a format set by one case from reaching the next.
    for (const auto& entry : others) {
        QMimeData other;
        entry.fill(other);
        EXPECT_FALSE(InternalDragOperationManager::fileID(&other).has_value()) << entry.name;
    }
    EXPECT_FALSE(InternalDragOperationManager::fileID(nullptr).has_value());
}

// The same file twice notifies once; a freed file reads null by itself, and
// observers learn it.
TEST(InternalDragOperationManager, TheRecordFollowsTheFileWeakly)
{
    InternalDragOperationManager& manager = InternalDragOperationManager::shared();
    QSignalSpy changes(&manager, &InternalDragOperationManager::currentlyDraggedFileChanged);
    auto file = std::make_unique<MediaFile>(QUrl::fromLocalFile(QStringLiteral("/tmp/clip.mov")));
    delete manager.itemProvider(*file);
    // Deleting the data leaves the record set. If it were cleared, this second call would notify
    // again and the count would exceed 1.
    delete manager.itemProvider(*file);
    EXPECT_EQ(changes.size(), 1);
    file.reset();
    EXPECT_EQ(manager.currentlyDraggedFile(), nullptr);
    EXPECT_EQ(changes.size(), 2);
    // The record is already null here, so the count stays at 2.
    manager.setCurrentlyDraggedFile(nullptr);
    EXPECT_EQ(changes.size(), 2);
}
