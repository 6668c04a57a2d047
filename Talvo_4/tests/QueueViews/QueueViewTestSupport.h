#pragma once

#include "TalvoTestSupport.h"

#include "TalvoKit/Conversion/AllDoneResponseProcessor.h"
#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Conversion/ConversionStateObserver.h"
#include "TalvoKit/Conversion/IncompatibleSetupConfirmationResponseProcessor.h"
#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Presets/PresetConversionAdapter.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"
#include "TalvoKit/tests/ConversionTestSupport.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/Settings/SettingsManager.h"
#include "HVCore/tests/AwaitTask.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// What the tests of the queue's views share: clips of FFmpeg's test pattern
// recognised into media files, groups of them in the queue (converting into
// the test's own folder with the registry's default video preset), and a
// clean queue afterwards: questions left open are answered, the groups a
// test added are emptied, and nothing of theirs converts any longer.
namespace QueueViewTesting {

using ConversionTestSupport::recognise;

// Copies of one recognised clip: separate inputs of the same file.
inline ConversionGroup::MediaFiles copies(const MediaFile& file, int count)
{
    ConversionGroup::MediaFiles files;
    for (int index = 0; index < count; ++index) {
        std::shared_ptr<MediaFile> copy(file.createCopy().release());
        copy->setRemoveOriginalAfterConversion(false);
        files.append(copy);
    }
    return files;
}

// Runs the event loop until the task has ended; whether it ended without
// throwing.
inline bool finishes(QCoro::Task<> task)
{
    try {
        QCoro::waitFor(std::move(task));
        return true;
    } catch (...) {
        return false;
    }
}

// A window of the window colour holding one view at a fixed place.
class Host final : public QWidget
{
public:
    Host(QWidget* view, const QRect& place, const QSize& size)
    {
        setAutoFillBackground(true);
        resize(size);
        view->setParent(this);
        view->setGeometry(place);
    }
};

class QueueViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_output = m_folder.filePath(QStringLiteral("out"));
        ASSERT_TRUE(QDir().mkpath(m_output));
        for (const std::shared_ptr<ConversionGroup>& group : ConversionQueue::shared().groups())
            m_groupsBefore.append(group.get());
    }

    void TearDown() override
    {
        IncompatibleSetupConfirmationResponseProcessor& setup = IncompatibleSetupConfirmationResponseProcessor::shared();
        while (const auto& current = setup.currentRequest())
            setup.continueWith(current->id(), false);
        const QList<std::shared_ptr<ConversionGroup>> groups = ConversionQueue::shared().groups();
        for (const std::shared_ptr<ConversionGroup>& group : groups) {
            if (!m_groupsBefore.contains(group.get()))
                group->removeAllFiles();
        }
        for (const std::shared_ptr<ConversionGroup>& group : std::as_const(m_ownGroups))
            group->removeAllFiles();
        // No child of this test's folder outlives it.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return TalvoTestSupport::processesMentioning(m_folder.path()).isEmpty(); }, 20000));
        QTest::qWait(50);
        AllDoneResponseProcessor& allDone = AllDoneResponseProcessor::shared();
        while (allDone.currentRequest())
            allDone.continueWith(allDone.currentRequest()->id());
        ConversionStateObserver& notices = ConversionStateObserver::shared();
        while (notices.currentRequest())
            notices.continueWith(notices.currentRequest()->id());
    }

    // A clip of the test pattern, 640 × 360, recognised.
    std::shared_ptr<MediaFile> clip(const QString& name, int seconds = 2)
    {
        const QString path = m_folder.filePath(name);
        EXPECT_TRUE(TalvoTestSupport::runFFmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc=d=%1:s=640x360").arg(seconds), QStringLiteral("-c:v"), QStringLiteral("libx264"),
             QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"),
             QStringLiteral("yuv420p"), path}));
        return recognise(path);
    }

    // A group of the files converting into the output folder, in the queue
    // unless asked otherwise.
    std::shared_ptr<ConversionGroup> group(const QString& name, const ConversionGroup::MediaFiles& files,
                                           bool queued = true)
    {
        auto made = std::make_shared<ConversionGroup>(name, QStringLiteral("test.") + name);
        made->setPreset(PresetRegistry::shared().defaultPreset(MediaFile::FileType::video));
        made->setDestinationDirectoryURL(QUrl::fromLocalFile(m_output));
        made->addFiles(files, ConversionGroup::FileAddingMode::regular);
        if (queued)
            ConversionQueue::shared().addGroup(made);
        else
            m_ownGroups.append(made);
        return made;
    }

    // A conversion of the file attached to it and left waiting to start.
    std::shared_ptr<Conversion> attachWaitingConversion(ConversionGroup& group, const std::shared_ptr<MediaFile>& file)
    {
        auto outcome = awaitTask(Conversion::create(PresetConversionAdapter::make(*group.preset()), {file},
                                                    group.customizations(),
                                                    QUrl::fromLocalFile(m_folder.filePath(file->url().fileName()
                                                                                          + QStringLiteral(".waiting.mp4"))),
                                                    false));
        const std::shared_ptr<Conversion> conversion = outcome.value.value_or(nullptr);
        if (conversion)
            file->setConversion(conversion);
        return conversion;
    }

    // The outputs written so far.
    QStringList outputs() const { return TalvoTestSupport::folderEntries(m_output); }

    QTemporaryDir m_folder;
    QString m_output;
    QList<const ConversionGroup*> m_groupsBefore;
    QList<std::shared_ptr<ConversionGroup>> m_ownGroups;
};

} // namespace QueueViewTesting
