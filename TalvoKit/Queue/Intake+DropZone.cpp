/*
 * Takes the items dropped on a zone into the conversion queue and gathers the outcome in one
 * report. It first checks that the zone still resolves to a preset or custom group, then starts a
 * coroutine for each item that recognises the file, prepares it and has the queue place it. These
 * coroutines write through pointers to the request and report held by the awaiting one, which
 * therefore has to outlast them.
 */
#include "TalvoKit/Queue/Intake.h"

#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

#include <utility>
#include <vector>

namespace {

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

} // namespace

// MARK: - Errors

Intake::UnsupportedFileError::UnsupportedFileError(QUrl url, QString presetName)
    : m_url(std::move(url)), m_presetName(std::move(presetName))
{
}

QString Intake::UnsupportedFileError::errorDescription() const
{
    // Both values go into one arg() call, so a "%2" inside the file name is not mistaken for the
    // preset's place.
    return Localized(QStringLiteral("“%1” cannot be converted with the preset “%2”."), HVBundle::main())
        .arg(m_url.fileName(), m_presetName);
}

std::optional<QString> Intake::UnsupportedFileError::failureReason() const
{
    return text("The preset does not handle files of this kind, so the file was left out of its group.");
}

Intake::NoTargetsError::NoTargetsError(QString zoneName) : m_zoneName(std::move(zoneName)) {}

QString Intake::NoTargetsError::errorDescription() const
{
    return Localized(QStringLiteral("The drop zone “%1” has nothing to convert with."), HVBundle::main()).arg(m_zoneName);
}

std::optional<QString> Intake::NoTargetsError::failureReason() const
{
    return text("Its presets or custom groups no longer exist. Choose new ones in the Drop Zones settings.");
}

// MARK: - Drop zones

QCoro::Task<IntakeReport> Intake::takeIntoDropZone(IntakeRequest request)
{
    IntakeReport report;
    if (request.urls.isEmpty())
        co_return report;
    // The target must hold a zone here; it is dereferenced unchecked.
    const DropZonesRegistry::DropZone zone = *request.target.zone;
    const bool hasTargets = zone.type == DropZonesRegistry::DropZoneType::customGroups ? !zone.customGroups().isEmpty()
                                                                                        : !zone.presets().isEmpty();
    if (!hasTargets) {
        HVLog([&] {
            return QStringLiteral("The drop zone %1 has no presets or custom groups left; %2 dropped items are not read.")
                .arg(zone.name)
                .arg(request.urls.size());
        });
        // One failure stands for the whole drop, with an empty URL because it concerns the zone
        // and not a single item.
        report.failures.append({QUrl(), std::make_exception_ptr(NoTargetsError(zone.name))});
        co_return report;
    }
    // The items are read side by side, each sorted as soon as it is read.
    std::vector<QCoro::Task<>> sortings;
    // A QCoro task starts running when it is called, so this loop sets all the items going before
    // the first is awaited.
    sortings.reserve(size_t(request.urls.size()));
    for (const QUrl& url : std::as_const(request.urls))
        sortings.push_back(sortIntoDropZone(url, &request, &report));
    // Each task must be awaited before the return: the request and report live in this coroutine,
    // and the tasks hold pointers to them.
    for (QCoro::Task<>& sorting : sortings)
        co_await sorting;
    co_return report;
}

QCoro::Task<> Intake::sortIntoDropZone(QUrl url, IntakeRequest* request, IntakeReport* report)
{
    if (!url.isLocalFile()) {
        HVLog([&] {
            return QStringLiteral("Error loading URL: ") + url.toDisplayString() + QStringLiteral(" is no local file.");
        });
    } else {
        try {
            auto recognising = MediaFileFactory::mediaFile(url);
            const std::shared_ptr<MediaFile> file(co_await recognising);
            // A file that prepared() turns down is not placed; the failures list is passed along
            // for it to fill.
            if (prepared(request->prepare, *file, report->failures)) {
                IntakeTarget target = request->target;
                report->append(ConversionQueue::shared().place({file}, target, request->addingMode));
            }
        } catch (const MediaFile::ProcessingError&) {
            // Keeps the exception itself, with its actual type, for the caller. Other standard
            // exceptions are only logged, so those items do not show up in the report.
            report->failures.append({url, std::current_exception()});
        } catch (const std::exception& error) {
            HVLog([&] { return QStringLiteral("Error loading URL: ") + QString::fromUtf8(error.what()); });
        }
    }
    // Reached for refused, failed and non-local items as well as placed ones, so a caller counting
    // finished items is not left waiting for a bad one.
    if (request->itemFinished)
        request->itemFinished();
}
