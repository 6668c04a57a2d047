/*
 * Parses playlists from bytes and compares the resulting file paths, then gives a batch processor
 * a playlist that is too large. Parsing is checked through playlistEntries(), which needs no file
 * on disk because the playlist's path is passed in and relative entries are resolved against it.
 * The size limit is checked through process(), which records an error instead of returning files.
 */
#include "TalvoKit/Queue/Batch.h"
#include "TalvoKit/Queue/BatchProcessor.h"

#include "HVCore/Logging/HVError.h"
#include "HVCore/tests/LogCapture.h"

#include <QFile>
#include <QTemporaryDir>

#include <QCoroTask>

#include <gtest/gtest.h>

namespace {

QStringList paths(const QList<QUrl>& urls)
{
    QStringList result;
    for (const QUrl& url : urls)
        result.append(url.toLocalFile());
    return result;
}

} // namespace

TEST(BatchProcessorPlaylist, EntriesInEachEncoding)
{
    // In the first case lines starting with # and blank lines are dropped, and "../b.mp3" seen
    // from /lists becomes /b.mp3. The UTF-16 contents need explicit lengths, as their zero bytes
    // would otherwise end the string.
    const struct {
        const char* name;
        QString path;
        QByteArray contents;
        QStringList entries;
    } cases[] = {
        {"extended m3u8", "/lists/Mix.m3u8", "#EXTM3U\n#EXTINF:12,Song\nMusic/a.flac\r\n\n  \n../b.mp3\n/c.ogg",
         {"/lists/Music/a.flac", "/b.mp3", "/c.ogg"}},
        {"m3u in Latin 1", "/lists/Mix.m3u", "Lieder/K\xf6nig.mp3\r\n", {QStringLiteral("/lists/Lieder/König.mp3")}},
        {"m3u in UTF-16", "/lists/Mix.M3U", QByteArray("\xff\xfe", 2) + QByteArray("a\0.\0w\0a\0v\0\n\0", 12),
         {"/lists/a.wav"}},
        {"empty", "/lists/Mix.m3u8", "", {}},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(paths(BatchProcessor::playlistEntries(entry.contents, entry.path)), entry.entries) << entry.name;
    // A lone E9 byte is no valid UTF-8, so an .m3u8 is refused, whereas an .m3u may fall back to
    // Latin 1 as above.
    EXPECT_THROW(BatchProcessor::playlistEntries("caf\xe9.mp4\n", "/lists/bad.m3u8"), HVError);
}

// A million lines read in full; a file above the size limit is refused
// unread, with its error.
TEST(BatchProcessorPlaylist, HugePlaylists)
{
    QByteArray million;
    for (int index = 0; index < 1'000'000; ++index)
        million += "clip-" + QByteArray::number(index) + ".mp4\n";
    const QList<QUrl> entries = BatchProcessor::playlistEntries(million, "/lists/All.m3u8");
    ASSERT_EQ(entries.size(), 1'000'000);
    EXPECT_EQ(entries.last().toLocalFile(), "/lists/clip-999999.mp4");

    QTemporaryDir folder;
    const QString path = folder.filePath("Huge.m3u");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte above the limit, with no entries written.
    ASSERT_TRUE(file.resize(BatchProcessor::maximumPlaylistSize + 1));
    file.close();
    LogCapture log;
    BatchProcessor processor;
    const BatchProcessor::MediaFiles files = QCoro::waitFor(processor.process(Batch({QUrl::fromLocalFile(path)})));
    EXPECT_TRUE(files.isEmpty());
    // The refusal does not escape from process() as an exception; it is found here, under the
    // playlist's own URL.
    ASSERT_EQ(processor.errors().size(), 1);
    EXPECT_EQ(processor.errors()[0].url().toLocalFile(), path);
    EXPECT_EQ(log.count(QStringLiteral("The playlist \"Huge.m3u\" is larger than 64 MB.")), 1);
}
