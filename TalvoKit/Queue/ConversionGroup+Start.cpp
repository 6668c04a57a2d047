#include "TalvoKit/Queue/ConversionGroup.h"

#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Conversion/OutputNames.h"
#include "TalvoKit/Presets/Preset.h"
#include "TalvoKit/Presets/PresetConversionAdapter.h"
#include "TalvoKit/Queue/DestinationManager.h"

#include "HVCore/Application/AlertError.h"
#include "HVCore/Logging/HVFatalError.h"
#include "HVCore/Logging/HVLog.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <QCoroTimer>

#include <chrono>

namespace {

// How long a start of many files works on before it lets the main thread's
// other work run: a quarter of a frame, leaving the rest of the frame to
// what else the turn of the event loop brings.
constexpr qint64 startSliceMilliseconds = 4;

// Where a conversion writes: a reserved name, or, for a preset that writes
// over its input, the first input itself, which is never reserved nor
// removed.
struct Destination final
{
    QUrl url;
    bool reserved = false;
};

// None when the user cancelled the folder question, or the preset went away
// while it was open.
QCoro::Task<std::optional<Destination>> destinationFor(ConversionGroup::MediaFiles files, Preset& preset,
                                                       std::optional<QString> customName)
{
    if (preset.overwritesInput())
        co_return Destination{files.constFirst()->url(), false};
    auto choosing = DestinationManager::shared().destinationURL(files, &preset, std::move(customName),
                                                                preset.pathExtension(),
                                                                DestinationManager::Reservation::promise);
    const std::optional<QUrl> url = co_await choosing;
    if (!url)
        co_return std::nullopt;
    co_return Destination{*url, true};
}

// The name promised to a conversion that never started is free again (no
// file was made for it), so that a declined start leaves nothing behind.
void removeReservation(const Destination& destination)
{
    if (destination.reserved)
        OutputNames::release(destination.url);
}

} // namespace

QCoro::Task<> ConversionGroup::start()
{
    if (!m_preset)
        throw NoPresetSelectedError();
    const QPointer<ConversionGroup> self(this);
    // The names of the group's files are one batch: a folder named through
    // a link is followed once for all of them.
    const std::shared_ptr<void> batch = DestinationManager::batch();
    if (m_customizations.isStitching) {
        const MediaFiles files = m_files;
        try {
            auto starting = startStitched();
            co_await starting;
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            if (self) {
                for (const std::shared_ptr<MediaFile>& file : files) {
                    if (contains(*file) && !file->conversion())
                        Q_EMIT fileStartFailed(file.get(), AlertError(error).errorDescription());
                }
            }
            throw;
        }
        co_return;
    }
    // One file that cannot start keeps none of the others from starting; the
    // first failure is thrown once every file has had its turn.
    std::exception_ptr firstFailure;
    const MediaFiles files = m_files;
    // The start of thousands of files lets the main thread's other work run
    // (the window paints, the user acts, the first conversions go on) after
    // each slice of its own.
    QElapsedTimer slice;
    slice.start();
    // Conversions that end meanwhile know that more are coming.
    const std::shared_ptr<void> coming = Conversion::comingConversions();
    for (const std::shared_ptr<MediaFile>& file : files) {
        if (slice.elapsed() >= startSliceMilliseconds) {
            auto pause = QCoro::sleepFor(std::chrono::milliseconds(0));
            co_await pause;
            slice.restart();
        }
        if (!self)
            co_return;
        // The application is ending: the files left stay waiting.
        if (!Conversion::startsAllowed())
            break;
        // A file removed while the start walks its list is skipped.
        if (!contains(*file) || file->conversion())
            continue;
        try {
            auto starting = startConversion(file, false);
            co_await starting;
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            if (!firstFailure)
                firstFailure = error;
            if (self)
                Q_EMIT fileStartFailed(file.get(), AlertError(error).errorDescription());
        }
    }
    if (firstFailure)
        std::rethrow_exception(firstFailure);
}

QCoro::Task<> ConversionGroup::startStitched()
{
    const QPointer<ConversionGroup> self(this);
    const MediaFiles files = m_files;
    if (files.isEmpty() || !Conversion::startsAllowed())
        co_return;
    for (const std::shared_ptr<MediaFile>& file : files) {
        if (file->conversion())
            co_return;
    }
    Preset* const preset = m_preset.data();
    const QPointer<Preset> presetGuard(preset);
    auto choosing = destinationFor(files, *preset, m_customizations.stitchedFileName);
    const std::optional<Destination> destination = co_await choosing;
    if (!destination)
        co_return;
    // The group may have gone while the folder question was open.
    if (!self || !presetGuard) {
        removeReservation(*destination);
        co_return;
    }
    std::shared_ptr<Conversion> conversion;
    try {
        auto creating = Conversion::create(PresetConversionAdapter::make(*preset), files, m_customizations,
                                           destination->url, false);
        conversion = co_await creating;
    } catch (...) {
        removeReservation(*destination);
        throw;
    }
    if (!self) {
        removeReservation(*destination);
        co_return;
    }
    // Files removed meanwhile are not attached.
    MediaFiles attached;
    for (const std::shared_ptr<MediaFile>& file : files) {
        if (contains(*file) && !file->conversion())
            attached.append(file);
    }
    if (attached.isEmpty()) {
        removeReservation(*destination);
        co_return;
    }
    const HV::Observable::Observation observation = watch(conversion);
    for (const std::shared_ptr<MediaFile>& file : attached)
        file->setConversion(conversion);
    auto detach = [&] {
        observation.cancel();
        for (const std::shared_ptr<MediaFile>& file : attached) {
            if (file->conversion() == conversion)
                file->setConversion(nullptr);
        }
    };
    bool started = false;
    try {
        auto startingConversion = conversion->start();
        started = co_await startingConversion;
    } catch (...) {
        if (self)
            detach();
        removeReservation(*destination);
        throw;
    }
    if (!self) {
        if (!started)
            removeReservation(*destination);
        co_return;
    }
    if (started) {
        for (const std::shared_ptr<MediaFile>& file : attached)
            _observationTokens[file.get()].append(observation);
    } else {
        HVLog("Ignoring start of conversion - user probably cancelled.");
        // A conversion that never started holds no file, so a later start
        // works, and leaves no empty reservation behind.
        detach();
        removeReservation(*destination);
    }
}

QCoro::Task<> ConversionGroup::startConversion(std::shared_ptr<MediaFile> file, bool force)
{
    if (!m_preset)
        throw NoPresetSelectedError();
    HVAssert([&] { return file && contains(*file); }, QStringLiteral("undefined"));
    if (file->conversion() || !Conversion::startsAllowed())
        co_return;
    const QPointer<ConversionGroup> self(this);
    Preset* const preset = m_preset.data();
    const QPointer<Preset> presetGuard(preset);
    auto choosing = destinationFor({file}, *preset, std::nullopt);
    const std::optional<Destination> destination = co_await choosing;
    if (!destination)
        co_return;
    // The group may have gone while the folder question was open.
    if (!self || !presetGuard) {
        removeReservation(*destination);
        co_return;
    }
    std::shared_ptr<Conversion> conversion;
    try {
        auto creating = Conversion::create(PresetConversionAdapter::make(*preset), {file}, m_customizations,
                                           destination->url, force);
        conversion = co_await creating;
    } catch (...) {
        // The empty reservation file is not left behind.
        removeReservation(*destination);
        throw;
    }
    // The file may have left the group, or got a conversion, meanwhile.
    if (!self || !contains(*file) || file->conversion()) {
        removeReservation(*destination);
        co_return;
    }
    const HV::Observable::Observation observation = watch(conversion);
    file->setConversion(conversion);
    bool started = false;
    try {
        auto startingConversion = conversion->start();
        started = co_await startingConversion;
    } catch (...) {
        // A conversion that never started is detached again, and its empty
        // reservation goes.
        observation.cancel();
        if (file->conversion() == conversion)
            file->setConversion(nullptr);
        removeReservation(*destination);
        throw;
    }
    if (started) {
        if (self && contains(*file))
            _observationTokens[file.get()].append(observation);
        else
            observation.cancel();
        co_return;
    }
    observation.cancel();
    if (file->conversion() == conversion)
        file->setConversion(nullptr);
    removeReservation(*destination);
}
