// Conversions onto volumes of their own: one converted onto is let go once
// its conversions end, and one whose folders stay open to everyone takes
// the whole road (the encoder, the metadata copy, the finishing) through
// the file the kit made.

#include "TalvoKit/Platform/ExtendedAttributes.h"
#include "TalvoKit/tests/ConversionTestSupport.h"
#include "TalvoKit/tests/MountedVolumes.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Foundation/URLExtensions.h"
#include "HVCore/System/TemporaryDirectoryManager.h"
#include "HVCore/tests/ScopedHook.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

using namespace ConversionTestSupport;

namespace {

class ConversionVolumeTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        TalvoKitSettings settings = TalvoKitSettings::kit();
        settings.setPreservesCreationDate(false);
        settings.setRemoveOriginalSubtitleFiles(false);
        settings.setIncludePresetNameInFileName(false);
    }
    void TearDown() override
    {
        TalvoKitSettings::kit().setPreservesModificationDate(m_preservedDates);
        for (const auto& file : m_files)
            file->setConversion(nullptr);
    }

    std::shared_ptr<MediaFile> clip(const QString& name, const QStringList& extra = {})
    {
        makeClip(m_folder.filePath(name), 1, extra);
        std::shared_ptr<MediaFile> file = recognise(m_folder.filePath(name));
        if (file)
            m_files.append(file);
        return file;
    }

    // Converts the clip onto the path; the conversion's error, if any.
    std::optional<QString> convert(const std::shared_ptr<MediaFile>& source, const QString& output, bool copiesMetadata)
    {
        auto preset = std::make_shared<TestPreset>();
        preset->copiesMetadata = copiesMetadata;
        const std::shared_ptr<Conversion> job = makeConversion(preset, {source}, output);
        if (!job)
            return QStringLiteral("no conversion was made");
        source->setConversion(job);
        if (!start(*job) || !waitUntilFinished(*job))
            return QStringLiteral("the conversion did not finish");
        if (job->error())
            return job->userPresentableError() ? job->userPresentableError()->message : QStringLiteral("failed");
        return std::nullopt;
    }

    QTemporaryDir m_folder;
    QList<std::shared_ptr<MediaFile>> m_files;
    const bool m_preservedDates = TalvoKitSettings::kit().preservesModificationDate();
    ScopedHook<ConversionTaskQueue::Chooser> m_chooser{&ConversionTaskQueue::setChooser, {}};
};

QString tag(const QString& file, const QString& name)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                            QStringLiteral("format_tags=") + name, QStringLiteral("-of"),
                                            QStringLiteral("default=noprint_wrappers=1:nokey=1"), file});
    probe.waitForFinished(30000);
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}

} // namespace

// The process goes on living, as the window does; the volume its
// conversions wrote onto unmounts once they have ended.
TEST_F(ConversionVolumeTests, AVolumeConvertedOntoUnmountsOnceItsConversionsEnd)
{
    MountedVolumes::LoopVolume volume(m_folder.path());
    if (volume.unavailable())
        GTEST_SKIP() << volume.unavailable()->toStdString();
    const auto source = clip(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(source);
    for (const char* name : {"first.mp4", "second.mp4"}) {
        const std::optional<QString> failure = convert(source, QDir(volume.path()).filePath(name), false);
        ASSERT_FALSE(failure) << failure->toStdString();
    }
    EXPECT_TRUE(QFileInfo(QDir(volume.path()).filePath(QStringLiteral("second.mp4"))).size() > 0);
    const std::optional<QString> busy = volume.unmount();
    EXPECT_FALSE(busy) << busy->toStdString();
}

// Folders that keep every permission whatever they are set to: the output
// is the kit's own file, written by FFmpeg, rewritten with the source's
// metadata by ExifTool, with the source's modification date and attributes;
// nothing else is left on the volume or among the process's private names.
TEST_F(ConversionVolumeTests, OnAVolumeOpenToAllTheWholeRoadReachesTheKitsFile)
{
    const MountedVolumes::OpenToAllVolume volume(m_folder.path());
    if (volume.unavailable())
        GTEST_SKIP() << volume.unavailable()->toStdString();
    const auto source = clip(QStringLiteral("clip.mp4"), {QStringLiteral("-metadata"), QStringLiteral("title=Holiday")});
    ASSERT_TRUE(source);
    ExtendedAttributes::setAttributes(source->url().toLocalFile(), {{"user.xdg.comment", "Beach"}});
    const QDateTime past = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    HV::URL::setModificationDate(source->url(), past);
    TalvoKitSettings::kit().setPreservesModificationDate(true);
    const QDir temporary(TemporaryDirectoryManager::temporaryDirectoryPath());
    const QStringList linksBefore = temporary.entryList({QStringLiteral("link-*")}, QDir::AllEntries | QDir::System);

    const QString output = QDir(volume.path()).filePath(QStringLiteral("clip.mp4"));
    const std::optional<QString> failure = convert(source, output, true);
    ASSERT_FALSE(failure) << failure->toStdString();
    EXPECT_EQ(tag(output, QStringLiteral("title")), QStringLiteral("Holiday"));
    EXPECT_EQ(HV::URL::modificationDate(QUrl::fromLocalFile(output)), past);
    EXPECT_TRUE(ExtendedAttributes::userAttributes(output).contains(ExtendedAttributes::Attribute("user.xdg.comment", "Beach")));
    EXPECT_EQ(QDir(volume.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("clip.mp4")});
    EXPECT_EQ(temporary.entryList({QStringLiteral("link-*")}, QDir::AllEntries | QDir::System), linksBefore);
}
