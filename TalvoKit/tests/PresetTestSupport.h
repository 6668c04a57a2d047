/*
 * Gives preset tests a settings store that other tests do not share, and builds media files in
 * memory from a few values. The fixture makes the store before each test and registries are built
 * on it, with a temporary folder as the previous version's container. A test can thus save through
 * one registry, reopen the store and look at what a second registry finds. The free functions
 * below need no fixture.
 */
#pragma once

#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Media/PDFFile.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Presets/PresetRegistry.h"

#include "HVCore/Settings/SettingsManager.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

// A settings store of its own and a folder for the previous version's
// settings, per test.
class PresetStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fresh UUID in the suite name keeps tests that run side by side, or after one that
        // crashed, from reading each other's settings.
        m_suite = QStringLiteral("test.presets.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_store = std::make_unique<SettingsManager>(m_suite);
    }
    void TearDown() override
    {
        // Queued events run while the store still exists; the store then goes before its file, so
        // the file is removed last.
        QCoreApplication::processEvents();
        m_store.reset();
        QFile::remove(SettingsManager::suiteFilePath(m_suite));
    }

    PresetRegistry::Configuration configuration() const
    {
        PresetRegistry::Configuration configuration;
        configuration.previousVersionContainerPath = m_previous.path();
        return configuration;
    }
    std::unique_ptr<PresetRegistry> makeRegistry() { return makeRegistry(configuration()); }
    std::unique_ptr<PresetRegistry> makeRegistry(const PresetRegistry::Configuration& configuration)
    {
        // The registry is built on the store object of this moment. reopenStore() destroys that
        // object, so make a new registry after it.
        return std::make_unique<PresetRegistry>(*m_store, configuration);
    }
    // Drops the store object and opens the file again, as a new start does.
    void reopenStore()
    {
        // Whatever is still queued on the event loop runs before the new store opens the same
        // suite.
        QCoreApplication::processEvents();
        m_store = std::make_unique<SettingsManager>(m_suite);
    }

    QVariant stored(const QString& key) const { return m_store->storedObject(key); }

    QString m_suite;
    std::unique_ptr<SettingsManager> m_store;
    QTemporaryDir m_previous;
};

// Input files as the probe would make them.
inline QList<AudioTrack> audioTracks(const QList<int>& channelCounts)
{
    // One track per entry, in order: {2, 6} gives a track of two channels and one of six. An empty
    // list gives a file without sound.
    QList<AudioTrack> tracks;
    for (int channels : channelCounts) {
        AudioTrack::Values values;
        values.numberOfChannels = channels;
        values.frequency = 44100;
        tracks.append(AudioTrack(values));
    }
    return tracks;
}

inline std::shared_ptr<AudioFile> makeAudioFile(const QString& path, const QList<int>& channelCounts, double duration)
{
    return std::make_shared<AudioFile>(QUrl::fromLocalFile(path), audioTracks(channelCounts), QList<VideoTrack>{},
                                       duration, QList<AudioFile::Chapter>{});
}

inline std::shared_ptr<VideoFile> makeVideoFile(const QString& path, const QList<int>& channelCounts)
{
    VideoTrack::Values video;
    video.format = QStringLiteral("h264");
    video.resolution = Resolution(640, 360);
    video.framesPerSecond = 25;
    return std::make_shared<VideoFile>(QUrl::fromLocalFile(path), QList<VideoTrack>{VideoTrack(video)}, audioTracks(channelCounts),
                                       QList<SubtitleTrack>{}, 10.0, QList<AudioFile::Chapter>{}, std::nullopt, false);
}

// A file of a kind that needs nothing but its kind here.
class KindFile final : public MediaFile
{
public:
    KindFile(const QString& path, FileType type) : MediaFile(QUrl::fromLocalFile(path)), m_type(type) {}
    FileType mediaFileType() const override { return m_type; }

private:
    FileType m_type;
};

inline QStringList identifiersOf(const QList<Preset*>& presets)
{
    // Keeps the order of the presets, so one comparison checks both content and order. The entries
    // must not be null.
    QStringList identifiers;
    for (const Preset* preset : presets)
        identifiers.append(preset->id());
    return identifiers;
}

inline QStringList namesOf(const QList<Preset*>& presets)
{
    QStringList names;
    for (const Preset* preset : presets)
        names.append(preset->name());
    return names;
}
