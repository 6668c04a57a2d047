#pragma once

#include "HVCore/Settings/SettingsManager.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <optional>

// The encoders that the FFmpeg program in use offers. Made from the table
// of `ffmpeg -hide_banner -encoders`, kept in the application's settings
// together with the path of the program it came from, and listed afresh when
// that path changes or after recache(). A registry never changes once made;
// its sets can be read from any thread.
//
// One guard serializes the making of the shared registry: callers that find
// a listing under way wait for it instead of starting FFmpeg again. All
// static operations belong to the main thread.
class EncoderRegistry final
{
public:
    EncoderRegistry(QSet<QString> encoders, QSet<QString> audioEncoders, QSet<QString> videoEncoders);

    // The registry of an encoder table: the lines after the first line that
    // holds "------", each trimmed and split at runs of spaces; a line of at
    // least three words names the encoder with its second word, an audio
    // encoder when it begins with "A", a video encoder with "V". "copy" is
    // added to the audio and video sets.
    static EncoderRegistry fromListing(const QString& output);
    // The registry of a program that could not be run: three empty sets.
    static EncoderRegistry unavailable();

    // Every encoder name of the table.
    const QSet<QString>& encoders() const { return m_encoders; }
    // The audio and video encoders, each with "copy".
    const QSet<QString>& audioEncoders() const { return m_audioEncoders; }
    const QSet<QString>& videoEncoders() const { return m_videoEncoders; }

    // Makes the shared registry unless there is one. Called at kit start-up.
    static QCoro::Task<> initialize();
    // The shared registry, made on first use.
    static QCoro::Task<std::shared_ptr<const EncoderRegistry>> shared();
    // True for "copy" (without listing anything) and for a name of the
    // shared registry's encoders (exact, case-sensitive); otherwise logs the
    // missing name with the encoders and answers false.
    static QCoro::Task<bool> isEncoderAvailable(QString name);
    // Forgets the cached list and the shared registry and lists the encoders
    // of the program now chosen, in the background; returns at once. Called
    // after the user changed the FFmpeg program.
    static void recache();
    // The work of recache(), to be awaited.
    static QCoro::Task<> rebuild();
    // Empties the shared slot and keeps the cached list, as a new process
    // starts; the next question makes the registry again.
    static void forgetShared();

    // The settings of the application's store that keep the listing.
    static const SettingsManager::TypedKey<std::optional<QString>>& cachedFFmpegPathKey();
    static const SettingsManager::OptionalArrayKey<QString>& cachedFFmpegEncodersKey();

    // The set as ["a", "b"], in no particular order.
    static QString setDescription(const QSet<QString>& names);

private:
    // A registry for the FFmpeg program now chosen: from the settings when
    // they hold a listing of that program, else by running it (and keeping
    // the result in the settings).
    static QCoro::Task<std::shared_ptr<const EncoderRegistry>> create();
    static std::optional<EncoderRegistry> fromCache(const QStringList& entries);
    QStringList cacheEntries() const;

    QSet<QString> m_encoders;
    QSet<QString> m_audioEncoders;
    QSet<QString> m_videoEncoders;
};
