/*
 * Lets tests run whole conversions against a real FFmpeg, with a preset of fixed arguments, clips
 * made on the spot and helpers that wait for the coroutines. The usual path is makeClip,
 * recognise, makeConversion, start and waitUntilFinished, each step using what the one before it
 * produced. The conversion gets its builder from TestPreset, and that builder hands back the
 * argument list put together when it was created. Answerer and StateNotices take the place of a
 * user interface: they listen for requests, record the payloads and reply through the event loop,
 * so a reply arrives only while that loop runs.
 */
#pragma once

#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Conversion/ConversionStateObserver.h"
#include "TalvoKit/Conversion/ConversionTaskQueue.h"
#include "TalvoKit/Presets/ConversionPreset.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"
#include "TalvoKit/tests/MediaFixtures.h"

#include "HVCore/tests/AwaitTask.h"

#include "Spawnery/FFmpegTask.h"

#include <QDebug>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A failure of the test builder.
class TestBuilderError final : public HVError
{
public:
    using HVError::HVError;
};

// Builds a fixed FFmpeg command line for the files and destination; the
// muxing-queue size and the hardware switch of the customizations show in
// the arguments, so that a rebuilt task can be told from the first.
class TestArgumentBuilder final : public ArgumentBuilder
{
public:
    TestArgumentBuilder(QStringList arguments, std::optional<QString> error)
        : m_arguments(std::move(arguments)), m_error(std::move(error))
    {
    }

    QCoro::Task<QStringList> buildArguments() override
    {
        // The function is a coroutine, so this exception is kept in the task and comes out where
        // the task is awaited, not at the call of buildArguments.
        if (m_error)
            throw TestBuilderError(*m_error);
        co_return m_arguments;
    }

    // FFmpeg with both outputs collected.
    ArgumentsInitiable conversionType() const override
    {
        return ArgumentsInitiable(QStringLiteral("FFmpegTask"), [](QStringList arguments) -> std::unique_ptr<Spawnery> {
            return std::make_unique<FFmpegTask>(std::move(arguments), Spawnery::OutputSet::all);
        });
    }

private:
    QStringList m_arguments;
    std::optional<QString> m_error;
};

// A preset whose answers are plain public fields, read afresh at each call, so a test can change
// them between two builds. A builder that already exists keeps the arguments and the error it was
// given.
class TestPreset final : public ConversionPreset
{
public:
    // "-re" reads the input at its own pace, so that a run lasts as long as
    // its input and its progress can be followed.
    bool realTime = false;
    bool handlesFiles = true;
    bool copiesMetadata = false;
    // Only what usesHardwareEncoding reports; the arguments name libx264 whatever it says.
    bool hardware = false;
    // Makes the builder's buildArguments throw; createArgumentBuilder itself still returns a
    // builder.
    std::optional<QString> builderError;
    // The builder fails from this build on (1 = the first rebuild).
    std::optional<int> failingFromBuild;
    std::optional<VideoSetup> setup;
    // One entry for each call of createArgumentBuilder, in order; its length is the build count
    // that failingFromBuild is compared with.
    QList<GroupCustomizations> builtWith;
    // Written before the destination (a filter FFmpeg has not, to make the
    // task fail).
    QStringList extraOutputArguments;

    QString name() const override { return QStringLiteral("Test MP4"); }
    QString presetTypeIdentifier() const override { return QStringLiteral("com.halvard.preset.test"); }
    QString typeName() const override { return QStringLiteral("TalvoKitTests.TestPreset"); }
    QString dictionaryDescription() const override { return QStringLiteral("[\"ZQName\": \"Test MP4\"]"); }
    bool canHandleFile(const MediaFile&) override { return handlesFiles; }
    MetadataCopyPreset metadataCopyPreset() const override
    {
        MetadataCopyPreset preset;
        preset.name = name();
        preset.copyMetadata = copiesMetadata;
        preset.isVideoPreset = true;
        return preset;
    }
    std::optional<VideoSetup> videoSetup() override { return setup; }
    bool usesHardwareEncoding() const override { return hardware; }
    // Called each time a conversion asks whether the output is a folder (its
    // claim of the name, the check of the output, the move to its name), so
    // that a test can make one of those steps throw.
    std::function<void()> askedForFolderEntries;
    OutputFolder::OwnEntry outputFolderEntries() const override
    {
        if (askedForFolderEntries)
            askedForFolderEntries();
        return {};
    }

    std::unique_ptr<ArgumentBuilder> createArgumentBuilder(const MediaFiles& files,
                                                           const GroupCustomizations& customizations,
                                                           const QUrl& destination) override
    {
        builtWith.append(customizations);
        std::optional<QString> error = builderError;
        // The current build is already counted here. With failingFromBuild = 1 the first build
        // compares 1 > 1 and passes, the second compares 2 > 1 and fails, and so does each one
        // after it. This message then replaces builderError.
        if (failingFromBuild && builtWith.size() > *failingFromBuild)
            error = QStringLiteral("The rebuild failed.");
        QStringList arguments{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-y")};
        // FFmpeg applies "-re" to the input named next, so with several files only the first is
        // read at its own pace.
        if (realTime)
            arguments.append(QStringLiteral("-re"));
        for (const std::shared_ptr<MediaFile>& file : files)
            arguments << QStringLiteral("-i") << file->url().toLocalFile();
        arguments << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
                  << QStringLiteral("ultrafast") << QStringLiteral("-c:a") << QStringLiteral("aac");
        // Leaves a visible mark of the switch in the arguments; the encoder stays the same either
        // way.
        if (customizations.hardwareAccelerationEnabled == false)
            arguments << QStringLiteral("-threads") << QStringLiteral("1");
        arguments << QStringLiteral("-max_muxing_queue_size")
                  << QString::number(customizations.maximumMuxingQueueSize.value_or(40000));
        // FFmpeg applies output options to the output file named after them, so the destination
        // has to stay last.
        arguments << extraOutputArguments << destination.toLocalFile();
        return std::make_unique<TestArgumentBuilder>(arguments, error);
    }
};

namespace ConversionTestSupport {

// A clip of test pattern and tone made with FFmpeg's generated sources.
inline void makeClip(const QString& path, int seconds, const QStringList& extra = {})
{
    QStringList arguments{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-y"),
                          QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("testsrc=size=320x240:rate=25:duration=%1").arg(seconds), QStringLiteral("-f"),
                          QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("sine=frequency=440:duration=%1").arg(seconds)};
    // The extra arguments stand after both inputs, where output options belong. A "-c:v" among
    // them would lose to the one that follows, as FFmpeg takes the last.
    arguments << extra << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
              << QStringLiteral("ultrafast") << QStringLiteral("-c:a") << QStringLiteral("aac") << path;
    QString errors;
    // A failed ASSERT leaves only this function, which is why it returns void; the calling test
    // runs on unless it checks for the failure itself.
    ASSERT_EQ(MediaFixtures::runFFmpeg(arguments, &errors), 0) << errors.toStdString();
}

// Probes the file and waits up to a minute for it. Gives null when the probe fails, runs out of
// time or finds no media file, so callers check the pointer before use.
inline std::shared_ptr<MediaFile> recognise(const QString& path)
{
    MediaFileFactory::Options options;
    options.detectSideFiles = false;
    options.suppressLogging = true;
    auto outcome = awaitTask(MediaFileFactory::mediaFile(QUrl::fromLocalFile(path), options), 60000);
    // Two things can be missing: the value of the task, and the file inside that value.
    if (!outcome.value || !*outcome.value)
        return nullptr;
    std::shared_ptr<MediaFile> file(std::move(*outcome.value));
    // The clip belongs to the test, which may convert it again or look at it afterwards.
    file->setRemoveOriginalAfterConversion(false);
    return file;
}

// Gives null when the creation yields no value; the reason is not passed on.
inline std::shared_ptr<Conversion> makeConversion(std::shared_ptr<ConversionPreset> preset,
                                                  QList<std::shared_ptr<MediaFile>> files, const QString& destination,
                                                  GroupCustomizations customizations = {}, bool forceStart = false)
{
    auto outcome = awaitTask(Conversion::create(std::move(preset), std::move(files), std::move(customizations),
                                                QUrl::fromLocalFile(destination), forceStart));
    return outcome.value.value_or(nullptr);
}

// True only when the conversion's own start answered true; an outcome without a value counts as
// false. It does not wait for the conversion to end, which is the part of waitUntilFinished.
inline bool start(Conversion& conversion)
{
    auto outcome = awaitTask(conversion.start());
    return outcome.value.value_or(false);
}

// Keeps the event loop running while it checks the state, so queued replies and resumed coroutines
// get their turn. False means the time ran out first.
inline bool waitUntilFinished(const Conversion& conversion, int milliseconds = 60000)
{
    return QTest::qWaitFor([&] { return conversion.state() == Conversion::State::finished; }, milliseconds);
}

// Answers every request of a processor with a value and keeps the payloads.
template<typename Processor, typename Payload, typename Answer>
class Answerer final
{
public:
    Answerer(Processor& processor, std::function<Answer(const Payload&)> answer) : m_processor(processor)
    {
        m_connection = QObject::connect(&processor, &UIResponseProcessor::requestsChanged, &processor,
                                        [this, answer = std::move(answer)] {
                                            const auto& current = m_processor.currentRequest();
                                            // The signal also comes when no request is current,
                                            // and it may come again for one already handled.
                                            // Comparing the id with the last one gives each
                                            // request a single payload entry and a single reply.
                                            if (!current || current->id() == m_lastAnswered)
                                                return;
                                            m_lastAnswered = current->id();
                                            payloads.append(current->payload());
                                            // The id and the answer are copied because the request
                                            // itself belongs to the processor and may be gone when
                                            // the queued call runs.
                                            const QUuid id = current->id();
                                            const Answer value = answer(current->payload());
                                            // Queued, so that the processor is not called back
                                            // while it is still emitting requestsChanged.
                                            QMetaObject::invokeMethod(
                                                &m_processor, [this, id, value] { m_processor.continueWith(id, value); },
                                                Qt::QueuedConnection);
                                        });
    }
    ~Answerer() { QObject::disconnect(m_connection); }

    QList<Payload> payloads;

private:
    Processor& m_processor;
    QMetaObject::Connection m_connection;
    QUuid m_lastAnswered;
};

// Acknowledges every state notice and keeps the states they carried.
class StateNotices final
{
public:
    // Works like Answerer, but on the shared observer, and acknowledges with the id alone since a
    // notice expects no value.
    StateNotices()
    {
        m_connection = QObject::connect(&ConversionStateObserver::shared(), &UIResponseProcessor::requestsChanged,
                                        &ConversionStateObserver::shared(), [this] {
                                            auto& observer = ConversionStateObserver::shared();
                                            const auto& current = observer.currentRequest();
                                            if (!current || current->id() == m_lastAnswered)
                                                return;
                                            m_lastAnswered = current->id();
                                            notices.append(current->payload());
                                            const QUuid id = current->id();
                                            QMetaObject::invokeMethod(
                                                &observer, [id] { ConversionStateObserver::shared().continueWith(id); },
                                                Qt::QueuedConnection);
                                        });
    }
    // The observer is shared and outlives this object; without the disconnect its next signal
    // would run the lambda on a destroyed object.
    ~StateNotices() { QObject::disconnect(m_connection); }

    QList<ConversionStateNotice> notices;

private:
    QMetaObject::Connection m_connection;
    QUuid m_lastAnswered;
};

} // namespace ConversionTestSupport
