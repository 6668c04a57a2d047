#include "FormatTestSupport.h"

#include "HVCore/tests/ConsoleLog.h"

#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The settings stores of the tests live in a folder of their own, never in
// the user's configuration; log entries go to standard output, where the
// tests capture them.
const bool configured = [] {
    static QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
    return true;
}();

class ConsoleLogEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override { ConsoleLog::install(); }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ConsoleLogEnvironment);

} // namespace

namespace {

std::vector<std::unique_ptr<MediaFile>>& madeFiles()
{
    static std::vector<std::unique_ptr<MediaFile>> files;
    return files;
}

// Ends the files a test made when the test ends.
class FormatTestFilesListener final : public ::testing::EmptyTestEventListener
{
public:
    void OnTestEnd(const ::testing::TestInfo&) override { madeFiles().clear(); }
};

const bool listening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FormatTestFilesListener);
    return true;
}();

} // namespace

namespace FormatTestFiles {

AudioFile* audioFile(QList<AudioTrack> tracks, const QString& path, double duration)
{
    auto file = std::make_unique<AudioFile>(QUrl::fromLocalFile(path), std::move(tracks), QList<VideoTrack>{}, duration,
                                            QList<AudioFile::Chapter>{});
    AudioFile* made = file.get();
    madeFiles().push_back(std::move(file));
    return made;
}

VideoFile* videoFile(QList<VideoTrack> videoTracks, QList<AudioTrack> audioTracks, const QString& path,
                     double duration)
{
    auto file = std::make_unique<VideoFile>(QUrl::fromLocalFile(path), std::move(videoTracks), std::move(audioTracks),
                                            QList<SubtitleTrack>{}, duration, QList<AudioFile::Chapter>{},
                                            std::nullopt, false);
    VideoFile* made = file.get();
    madeFiles().push_back(std::move(file));
    return made;
}

} // namespace FormatTestFiles
