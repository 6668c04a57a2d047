/*
 * Checks how EncoderRegistry learns which encoders an ffmpeg program offers and when it reuses
 * that knowledge, then how a hardware compression session's status becomes a yes or no. The
 * registry tests mostly point HV_FFMPEG_PATH at small scripts that print a chosen table and log
 * each launch, so the number of runs shows whether a listing came from the program, the settings
 * or the shared object. The session tests swap in a fake session maker instead. Both the registry
 * and the maker are process-wide, so each test has to put them back.
 */
#include "BuilderTestSupport.h"

#include "TalvoKit/Arguments/EncoderRegistry.h"
#include "TalvoKit/Platform/CompressionSession.h"
#include "TalvoKit/Platform/VTCompressionSession+Compatibility.h"

#include "HVCore/Settings/SettingsManager.h"

#include <QCoroTask>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace BuilderTestSupport;

namespace {

// The legend above the first ruler looks like encoder lines but must not be read as such.
// "twowords" lacks a description and is skipped, and the libopus line shows that a second ruler
// does not end the table and that extra spaces do no harm.
const char* const sampleTable = R"( V..... = Video
 A..... = Audio
 S..... = Subtitle
 ------
 V....D libx264              libx264 H.264 / AVC / MPEG-4 AVC / MPEG-4 part 10 (codec h264)
 A....D aac                  AAC (Advanced Audio Coding)
 S..... srt                  SubRip subtitle
 V..... twowords
 ------
   A....D   libopus      Opus
)";

// Each test starts without a shared registry or a cached listing.
class EncoderRegistryTest : public testing::Test
{
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    // Clears both layers, the object in memory and the two settings. Run after a test as well, it
    // keeps a listing from a temporary script from reaching tests that use the real ffmpeg.
    static void reset()
    {
        EncoderRegistry::forgetShared();
        SettingsManager::shared().setValue(EncoderRegistry::cachedFFmpegPathKey(), std::nullopt);
        SettingsManager::shared().setValue(EncoderRegistry::cachedFFmpegEncodersKey(), std::nullopt);
    }

    // Writes a script that appends a line to "runs" and then prints the table. The table sits in
    // its own file beside the script, so a test can change the output while the program path stays
    // the same. The counter gives each script a new path.
    QString fakeFFmpeg(const QByteArray& table, bool executable = true)
    {
        const QString path = m_folder.filePath(QStringLiteral("ffmpeg-%1").arg(m_scripts++));
        const QString tablePath = path + QStringLiteral(".table");
        QFile tableFile(tablePath);
        EXPECT_TRUE(tableFile.open(QIODevice::WriteOnly));
        tableFile.write(table);
        tableFile.close();
        writeScript(path,
                    "echo run >> '" + m_folder.filePath(QStringLiteral("runs")).toUtf8() + "'\ncat '" +
                        tablePath.toUtf8() + "'\n",
                    executable);
        return path;
    }

    // One line per launch, summed over all scripts of the test; a missing file means none has run
    // yet.
    int runs() const
    {
        QFile file(m_folder.filePath(QStringLiteral("runs")));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return int(file.readAll().count('\n'));
    }

    QTemporaryDir m_folder;
    int m_scripts = 0;
};

} // namespace

TEST_F(EncoderRegistryTest, TableParsing)
{
    const EncoderRegistry registry = EncoderRegistry::fromListing(QString::fromUtf8(sampleTable));
    // The plain set holds what the table lists, subtitles included. "copy" is added only to the
    // video and audio sets, and srt appears in neither.
    EXPECT_EQ(registry.encoders(), (QSet<QString>{"libx264", "aac", "srt", "libopus"}));
    EXPECT_EQ(registry.videoEncoders(), (QSet<QString>{"libx264", "copy"}));
    EXPECT_EQ(registry.audioEncoders(), (QSet<QString>{"aac", "libopus", "copy"}));

    // Without a ruler no line counts, not even one shaped like an encoder.
    const EncoderRegistry noTable = EncoderRegistry::fromListing(QStringLiteral("ffmpeg version 5\n V..... x y z\n"));
    EXPECT_TRUE(noTable.encoders().isEmpty());
    EXPECT_EQ(noTable.videoEncoders(), QSet<QString>{"copy"});
    EXPECT_EQ(noTable.audioEncoders(), QSet<QString>{"copy"});

    EXPECT_EQ(EncoderRegistry::setDescription({"aac"}), QStringLiteral("[\"aac\"]"));
}

TEST_F(EncoderRegistryTest, DebianFFmpegOffersTheSoftwareEncoders)
{
    // Needs an installed ffmpeg built with these encoders.
    for (const char* name : {"libx264", "libx265", "aac", "prores_ks", "libmp3lame"})
        EXPECT_TRUE(QCoro::waitFor(EncoderRegistry::isEncoderAvailable(QString::fromLatin1(name)))) << name;
    std::shared_ptr<const EncoderRegistry> registry = QCoro::waitFor(EncoderRegistry::shared());
    EXPECT_TRUE(registry->videoEncoders().contains("libx264"));
    EXPECT_TRUE(registry->audioEncoders().contains("aac"));
    EXPECT_FALSE(registry->videoEncoders().contains("aac"));

    LogCapture log;
    // Names are compared by exact case, so "LIBX264" is refused although libx264 is there. The log
    // then lists the known encoders.
    EXPECT_FALSE(QCoro::waitFor(EncoderRegistry::isEncoderAvailable(QStringLiteral("LIBX264"))));
    EXPECT_FALSE(QCoro::waitFor(EncoderRegistry::isEncoderAvailable(QStringLiteral("h264_videotoolbox"))));
    const QString text = log.text();
    EXPECT_TRUE(text.contains("'LIBX264' is not available: [")) << text.toStdString();
    EXPECT_TRUE(text.contains("\"libx264\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("'h264_videotoolbox' is not available: ")) << text.toStdString();
}

TEST_F(EncoderRegistryTest, CopyNeedsNoProgram)
{
    const QString broken = fakeFFmpeg(sampleTable, false); // readable, not executable: fails to launch
    ScopedEnvironment environment("HV_FFMPEG_PATH", broken);
    EXPECT_TRUE(QCoro::waitFor(EncoderRegistry::isEncoderAvailable(QStringLiteral("copy"))));
    EXPECT_EQ(runs(), 0);

    LogCapture log;
    std::shared_ptr<const EncoderRegistry> registry = QCoro::waitFor(EncoderRegistry::shared());
    EXPECT_TRUE(log.text().contains("Failed to run FFmpeg task listing encoders: "));
    // After a failed launch the registry is empty, without even "copy" in its sets. The question
    // about "copy" just below still gets a yes, so that answer does not depend on the registry's
    // contents.
    EXPECT_TRUE(registry->encoders().isEmpty());
    EXPECT_TRUE(registry->audioEncoders().isEmpty());
    EXPECT_TRUE(registry->videoEncoders().isEmpty());
    EXPECT_TRUE(QCoro::waitFor(EncoderRegistry::isEncoderAvailable(QStringLiteral("copy"))));
    // A failure is not stored, so it cannot pass for a real listing later.
    EXPECT_FALSE(SettingsManager::shared().value(EncoderRegistry::cachedFFmpegEncodersKey()).has_value());
}

TEST_F(EncoderRegistryTest, ListingIsCachedPerProgramAndRefreshedWhenItChanges)
{
    const QString first = fakeFFmpeg(sampleTable);
    {
        ScopedEnvironment environment("HV_FFMPEG_PATH", first);
        EXPECT_TRUE(QCoro::waitFor(EncoderRegistry::isEncoderAvailable(QStringLiteral("libopus"))));
        EXPECT_TRUE(QCoro::waitFor(EncoderRegistry::isEncoderAvailable(QStringLiteral("srt"))));
        // Two questions, one launch: the second is answered from the shared registry.
        EXPECT_EQ(runs(), 1);
        EXPECT_EQ(SettingsManager::shared().value(EncoderRegistry::cachedFFmpegPathKey()), first);

        // A new process with the same program reads the cached listing.
        EncoderRegistry::forgetShared();
        std::shared_ptr<const EncoderRegistry> cached = QCoro::waitFor(EncoderRegistry::shared());
        EXPECT_EQ(runs(), 1);
        // The sets restored from the settings equal the freshly parsed ones, "copy" included.
        EXPECT_EQ(cached->encoders(), (QSet<QString>{"libx264", "aac", "srt", "libopus"}));
        EXPECT_EQ(cached->videoEncoders(), (QSet<QString>{"libx264", "copy"}));
        EXPECT_EQ(cached->audioEncoders(), (QSet<QString>{"aac", "libopus", "copy"}));
    }

    // Another program: the cached listing is not trusted.
    const QString second = fakeFFmpeg(" ------\n V..... libsvtav1   SVT-AV1\n");
    ScopedEnvironment environment("HV_FFMPEG_PATH", second);
    // With the shared object gone, the registry falls back on the settings, where the stored path
    // is still that of the first program. The mismatch forces a new launch, the second in total.
    EncoderRegistry::forgetShared();
    EXPECT_TRUE(QCoro::waitFor(EncoderRegistry::isEncoderAvailable(QStringLiteral("libsvtav1"))));
    EXPECT_FALSE(QCoro::waitFor(EncoderRegistry::isEncoderAvailable(QStringLiteral("libopus"))));
    EXPECT_EQ(runs(), 2);

    // recache() lists again even for the same path.
    QFile table(second + QStringLiteral(".table"));
    // Only the table changes, not the script's path, so comparing paths could not notice it.
    ASSERT_TRUE(table.open(QIODevice::WriteOnly | QIODevice::Truncate));
    table.write(" ------\n A..... flac   FLAC\n");
    table.close();
    QCoro::waitFor(EncoderRegistry::rebuild());
    EXPECT_EQ(runs(), 3);
    std::shared_ptr<const EncoderRegistry> rebuilt = QCoro::waitFor(EncoderRegistry::shared());
    EXPECT_EQ(rebuilt->encoders(), QSet<QString>{"flac"});
    EXPECT_EQ(rebuilt->audioEncoders(), (QSet<QString>{"flac", "copy"}));
    EXPECT_EQ(rebuilt->videoEncoders(), QSet<QString>{"copy"});
}

TEST_F(EncoderRegistryTest, ConcurrentQuestionsListOnce)
{
    ScopedEnvironment environment("HV_FFMPEG_PATH", fakeFFmpeg(sampleTable));
    // QCoro tasks start when they are created, so all three questions are under way before the
    // first wait. They must share one launch, and the unknown name must still get its own answer.
    auto first = EncoderRegistry::isEncoderAvailable(QStringLiteral("aac"));
    auto second = EncoderRegistry::isEncoderAvailable(QStringLiteral("libx264"));
    auto third = EncoderRegistry::isEncoderAvailable(QStringLiteral("nothing"));
    EXPECT_TRUE(QCoro::waitFor(std::move(first)));
    EXPECT_TRUE(QCoro::waitFor(std::move(second)));
    EXPECT_FALSE(QCoro::waitFor(std::move(third)));
    EXPECT_EQ(runs(), 1);

    // Those that waited for the listing share its registry, and it stays
    // for the next question (no one takes it out of the shared slot).
    EncoderRegistry::forgetShared();
    // The stored path stays; clearing the encoder list alone is enough to make the next question
    // launch the program again.
    SettingsManager::shared().setValue(EncoderRegistry::cachedFFmpegEncodersKey(), std::nullopt);
    auto one = EncoderRegistry::shared();
    auto two = EncoderRegistry::shared();
    auto three = EncoderRegistry::shared();
    const std::shared_ptr<const EncoderRegistry> listed = QCoro::waitFor(std::move(one));
    ASSERT_TRUE(listed);
    // Compares pointers, so each waiter must receive the same object and not merely an equal one.
    EXPECT_EQ(QCoro::waitFor(std::move(two)), listed);
    EXPECT_EQ(QCoro::waitFor(std::move(three)), listed);
    EXPECT_EQ(QCoro::waitFor(EncoderRegistry::shared()), listed);
    EXPECT_EQ(runs(), 2);
}

namespace {

// Answers each property with the status given at construction, whatever the name or value.
class FakeSession final : public CompressionSession::Session
{
public:
    explicit FakeSession(int status) : m_status(status) {}
    int setProperty(const QString&, const QVariant&) override { return m_status; }

private:
    int m_status;
};

// Installs a session maker for one scope. The destructor sets an empty maker, not the previous
// one, so these should not be nested.
class ScopedMaker final
{
public:
    explicit ScopedMaker(CompressionSession::Maker maker) { CompressionSession::setMaker(std::move(maker)); }
    ~ScopedMaker() { CompressionSession::setMaker({}); }
};

} // namespace

TEST(HardwareEncoderPropertyCheck, NoHardwareCompressorOnThisSystem)
{
    LogCapture log;
    // With no maker installed, creating the session fails with -12908, and the check reports the
    // property as unsupported instead of throwing. The log prints hevcCodec as the number
    // 1752589105.
    EXPECT_FALSE(HV::VTCompressionSession::supportsProperty(HV::VTCompressionSession::maxAllowedFrameQPProperty, 35,
                                                            HV::VTCompressionSession::hevcCodec));
    EXPECT_TRUE(log.text().contains("Could not create session for format 1752589105: -12908"));
    EXPECT_FALSE(HV::VTCompressionSession::canHardwareAcceleratedHEVCEncoderUseConstantQuality());
}

TEST(HardwareEncoderPropertyCheck, SessionAnswers)
{
    struct Case
    {
        int status;
        bool expected;
    };
    // Only status 0 counts as support; -12900, the "not supported" code named in the log, and a
    // different error both give false.
    for (const Case& testCase : {Case{0, true}, Case{-12900, false}, Case{-12902, false}}) {
        int width = 0;
        // The lambda writes to width and reads testCase by reference, so the maker must be gone
        // before they are; declared after them, it is destroyed first.
        ScopedMaker maker([&](int w, int, quint32) {
            width = w;
            return CompressionSession::Creation{0, std::make_unique<FakeSession>(testCase.status)};
        });
        LogCapture log;
        EXPECT_EQ(HV::VTCompressionSession::supportsProperty(QStringLiteral("SomeProperty"), 35,
                                                             HV::VTCompressionSession::hevcCodec),
                  testCase.expected);
        const QString text = log.text();
        // Width started at 0, so 200 also proves that the fake maker was called.
        EXPECT_EQ(width, 200);
        // This explanation of the code is logged for each status, success included.
        EXPECT_TRUE(text.contains("kVTPropertyNotSupportedErr = -12900"));
        EXPECT_TRUE(text.contains(
            QStringLiteral("Checking property SomeProperty on format 1752589105: %1").arg(testCase.status)))
            << text.toStdString();
    }
}
