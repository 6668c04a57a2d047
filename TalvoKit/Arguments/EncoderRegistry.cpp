/*
 * Turns FFmpeg's encoder table into sets of names and shares one unchanging result with all
 * callers. A request looks in the shared slot first, then in the settings saved for the same
 * program path, and runs FFmpeg only when neither answers. Coroutines that arrive during a listing
 * wait on its future and then check the slot again. The slot has no lock: its correctness rests on
 * the callers sharing one thread and on where the co_await points lie.
 */
#include "TalvoKit/Arguments/EncoderRegistry.h"

#include "Spawnery/FFmpegTask.h"

#include "HVCore/Logging/HVLog.h"

#include <QFuture>
#include <QPromise>
#include <QRegularExpression>

#include <QCoroFuture>

#include <algorithm>

namespace {

// FFmpeg's keyword for passing a stream through unencoded. The encoder table does not list it, so
// it is added by hand wherever sets are made.
const QString copyEncoder = QStringLiteral("copy");

// The shared registry and the listing that is making it.
struct SharedState final
{
    std::shared_ptr<const EncoderRegistry> registry;
    std::shared_ptr<QPromise<void>> listing; // set while a registry is being made
};

// Coroutines keep this reference across their suspensions, which works because the object is
// static and is never replaced.
SharedState& sharedState()
{
    static SharedState state;
    return state;
}

std::optional<QString> currentFFmpegPath()
{
    if (const std::optional<QUrl> url = FFmpegTask::ffmpegBinaryURL())
        return url->toLocalFile();
    return std::nullopt;
}

// Waits until no listing is under way, then makes the shared registry when
// the slot is empty. Only one caller lists at a time.
QCoro::Task<std::shared_ptr<const EncoderRegistry>> fillSlot(
    QCoro::Task<std::shared_ptr<const EncoderRegistry>> (*make)())
{
    SharedState& state = sharedState();
    // A loop and not a single test: one finished listing can wake several waiters, and the first
    // to resume may already have begun another. The local future keeps its state alive after the
    // listing is cleared.
    while (state.listing) {
        QFuture<void> running = state.listing->future();
        co_await running;
    }
    // A copy: a co_return of the slot itself would move it out of the slot.
    if (state.registry)
        co_return std::shared_ptr<const EncoderRegistry>(state.registry);
    // No co_await lies between the checks above and the assignment to the slot, so two callers
    // cannot both start a listing.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    state.listing = promise;
    std::shared_ptr<const EncoderRegistry> registry = co_await make();
    // The slot is filled and the listing cleared before finish() wakes the waiters; otherwise they
    // could find an empty slot or a listing that has already ended. The local promise outlives the
    // reset.
    state.registry = registry;
    state.listing.reset();
    promise->finish();
    co_return registry;
}

} // namespace

EncoderRegistry::EncoderRegistry(QSet<QString> encoders, QSet<QString> audioEncoders, QSet<QString> videoEncoders)
    : m_encoders(std::move(encoders)), m_audioEncoders(std::move(audioEncoders)),
      m_videoEncoders(std::move(videoEncoders))
{
}

EncoderRegistry EncoderRegistry::fromListing(const QString& output)
{
    QSet<QString> encoders;
    QSet<QString> audio;
    QSet<QString> video;
    // "\r\n" stands first in the pattern so that it counts as one line break.
    const QStringList lines = output.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // The legend above the dashes has rows such as "V..... = Video", which would otherwise be read
    // as an encoder named "=".
    const auto separator = std::find_if(lines.begin(), lines.end(),
                                        [](const QString& line) { return line.contains(QStringLiteral("------")); });
    if (separator != lines.end()) {
        for (auto line = separator + 1; line != lines.end(); ++line) {
            const QString trimmed = line->trimmed();
            const QStringList words = trimmed.split(u' ', Qt::SkipEmptyParts);
            // A row such as "V....D libx264 H.264 encoder" has the flags as its first word and the
            // name as its second. Shorter lines, blank ones included, are passed over.
            if (words.size() < 3)
                continue;
            const QString& name = words[1];
            encoders.insert(name);
            if (trimmed.startsWith(u'V'))
                video.insert(name);
            else if (trimmed.startsWith(u'A'))
                audio.insert(name);
        }
    }
    // "copy" is left out of the full set, so an empty full set still shows that the table gave no
    // encoder; create() relies on this.
    audio.insert(copyEncoder);
    video.insert(copyEncoder);
    return EncoderRegistry(std::move(encoders), std::move(audio), std::move(video));
}

EncoderRegistry EncoderRegistry::unavailable()
{
    return EncoderRegistry({}, {}, {});
}

const SettingsManager::TypedKey<std::optional<QString>>& EncoderRegistry::cachedFFmpegPathKey()
{
    static const SettingsManager::TypedKey<std::optional<QString>> key(QStringLiteral("HVCachedFFmpegPath"));
    return key;
}

const SettingsManager::OptionalArrayKey<QString>& EncoderRegistry::cachedFFmpegEncodersKey()
{
    static const SettingsManager::OptionalArrayKey<QString> key(QStringLiteral("HVCachedFFmpegEncoders"));
    return key;
}

QString EncoderRegistry::setDescription(const QSet<QString>& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted.append(u'"' + name + u'"');
    return u'[' + quoted.join(QStringLiteral(", ")) + u']';
}

// Each cached entry is the kind letter ("A", "V" or another), a space and the
// encoder name.
QStringList EncoderRegistry::cacheEntries() const
{
    QStringList entries;
    for (const QString& name : m_encoders) {
        // The kind "-" stands for names in neither set, such as subtitle encoders. "V" is tested
        // first, so a name in both sets would be kept as video only.
        const QChar kind = m_videoEncoders.contains(name) ? u'V' : m_audioEncoders.contains(name) ? u'A' : u'-';
        entries.append(QString(kind) + u' ' + name);
    }
    // The order of a QSet is not fixed; sorting makes equal registries give equal lists.
    entries.sort();
    return entries;
}

std::optional<EncoderRegistry> EncoderRegistry::fromCache(const QStringList& entries)
{
    // An empty list counts as no cache, which makes create() run FFmpeg.
    if (entries.isEmpty())
        return std::nullopt;
    QSet<QString> encoders;
    QSet<QString> audio{copyEncoder};
    QSet<QString> video{copyEncoder};
    for (const QString& entry : entries) {
        // Empty parts are kept on purpose: "V libx264" gives two parts, while a doubled space
        // gives three and rejects the whole list.
        const QStringList parts = entry.split(u' ');
        if (parts.size() != 2 || parts[0].size() != 1 || parts[1].isEmpty())
            return std::nullopt; // not a list this registry wrote
        encoders.insert(parts[1]);
        if (parts[0] == u"V")
            video.insert(parts[1]);
        else if (parts[0] == u"A")
            audio.insert(parts[1]);
    }
    return EncoderRegistry(std::move(encoders), std::move(audio), std::move(video));
}

QCoro::Task<std::shared_ptr<const EncoderRegistry>> EncoderRegistry::create()
{
    SettingsManager& store = SettingsManager::shared();
    const std::optional<QString> path = currentFFmpegPath();
    // An unknown path must skip the cache, because a missing path and a missing setting would
    // compare equal.
    if (path && store.value(cachedFFmpegPathKey()) == path) {
        if (const std::optional<QStringList> entries = store.value(cachedFFmpegEncodersKey())) {
            if (std::optional<EncoderRegistry> cached = fromCache(*entries))
                co_return std::make_shared<const EncoderRegistry>(std::move(*cached));
        }
    }

    FFmpegTask task({QStringLiteral("-hide_banner"), QStringLiteral("-encoders")}, Spawnery::OutputSet::standard);
    Spawnery::TaskResult result;
    try {
        result = co_await task.run(Spawnery::OutputFormattingOptions{});
    } catch (const std::exception& error) {
        const QString description =
            dynamic_cast<const HVError*>(&error) ? static_cast<const HVError&>(error).errorDescription()
                                                 : QString::fromLocal8Bit(error.what());
        HVLog([&] { return QStringLiteral("Failed to run FFmpeg task listing encoders: ") + description; });
        // This registry goes into the shared slot like any other, so later questions do not run
        // FFmpeg again until the slot is emptied. The settings stay untouched.
        co_return std::make_shared<const EncoderRegistry>(unavailable());
    }
    auto registry = std::make_shared<const EncoderRegistry>(fromListing(result.output));
    // Only a listing with encoders from a known path is kept, as the path is what a later start
    // compares.
    if (path && !registry->encoders().isEmpty()) {
        store.setValue(cachedFFmpegPathKey(), path);
        store.setValue(cachedFFmpegEncodersKey(), std::optional<QStringList>(registry->cacheEntries()));
    }
    co_return registry;
}

QCoro::Task<> EncoderRegistry::initialize()
{
    co_await fillSlot(&EncoderRegistry::create);
}

QCoro::Task<std::shared_ptr<const EncoderRegistry>> EncoderRegistry::shared()
{
    // Returning this local copy leaves the slot filled. During a rebuild the slot is empty, so
    // callers go on to fillSlot() and wait there.
    if (std::shared_ptr<const EncoderRegistry> registry = sharedState().registry)
        co_return registry;
    co_return co_await fillSlot(&EncoderRegistry::create);
}

// The name is taken by value because the coroutine may suspend, and a reference could outlive the
// caller's string.
QCoro::Task<bool> EncoderRegistry::isEncoderAvailable(QString name)
{
    if (name == copyEncoder)
        co_return true;
    const std::shared_ptr<const EncoderRegistry> registry = co_await shared();
    if (registry->encoders().contains(name))
        co_return true;
    HVLog([&] { return u'\'' + name + QStringLiteral("' is not available: ") + setDescription(registry->encoders()); });
    co_return false;
}

QCoro::Task<> EncoderRegistry::rebuild()
{
    SharedState& state = sharedState();
    // A listing under way belongs to the previous program: let it end first.
    while (state.listing) {
        QFuture<void> running = state.listing->future();
        co_await running;
    }
    // Clearing comes after the wait, since a listing under way would write its own result back to
    // the settings and the slot. The saved path may stay: without the encoder list create() runs
    // FFmpeg anyway.
    SettingsManager::shared().setValue(cachedFFmpegEncodersKey(), std::nullopt);
    state.registry.reset();
    co_await fillSlot(&EncoderRegistry::create);
}

void EncoderRegistry::forgetShared()
{
    // Callers that hold the registry keep it alive. A listing under way is not stopped and fills
    // the slot again when it ends.
    sharedState().registry.reset();
}

void EncoderRegistry::recache()
{
    // The task runs on by itself; nothing waits for it.
    rebuild();
}
