/*
 * Recognises files and walks folders into one Reading. Recognition of every non-folder URL begins
 * before the loop, which then takes the results strictly in input order, so probes overlap while
 * the list of files stays ordered. Folders go through the shared queue's batch processor one at a
 * time, as each walk is awaited before the loop moves on.
 */
#include "TalvoKit/Queue/Intake.h"

#include "TalvoKit/Queue/Batch.h"
#include "TalvoKit/Queue/BatchProcessor.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"

#include <QFileInfo>
#include <QPointer>

#include <functional>
#include <vector>

// MARK: - Reading without queuing

QCoro::Task<Intake::Reading> Intake::read(QList<QUrl> urls, std::stop_token stop)
{
    // A stop source of its own lets a failure here end the other probes without touching the
    // caller's token. The callback passes the caller's stop on, at once if it was requested
    // already.
    const auto probing = std::make_shared<std::stop_source>();
    const std::stop_callback<std::function<void()>> following(
        stop, std::function<void()>([probing] { probing->request_stop(); }));
    MediaFileFactory::Options options;
    options.stopToken = probing->get_token();
    std::vector<std::optional<QCoro::Task<std::unique_ptr<MediaFile>>>> recognitions;
    for (const QUrl& url : std::as_const(urls)) {
        // An empty slot marks a folder and keeps slot numbers equal to URL indexes: file, folder,
        // file gives a task, nothing, a task.
        if (QFileInfo(url.toLocalFile()).isDir())
            recognitions.emplace_back();
        else
            recognitions.emplace_back(MediaFileFactory::mediaFile(url, options));
    }
    Reading reading;
    try {
        for (qsizetype index = 0; index < urls.size(); ++index) {
            if (stop.stop_requested())
                break;
            if (!recognitions[size_t(index)]) {
                const QPointer<BatchProcessor> processor(&ConversionQueue::shared().batchProcessor());
                // Only errors past this count are taken from the walk: with 2 known before and 5
                // after, mid(2) gives the last 3. The processor may be destroyed during the wait,
                // hence the check before its errors are read again.
                const qsizetype knownErrors = processor->errors().size();
                auto processing = processor->process(Batch({urls.at(index)}), stop);
                const QList<std::shared_ptr<MediaFile>> found = co_await processing;
                if (!processor) {
                    probing->request_stop();
                    co_return reading;
                }
                reading.folderFailures += processor->errors().mid(knownErrors);
                reading.files.append(found);
                continue;
            }
            std::unique_ptr<MediaFile> file = co_await *recognitions[size_t(index)];
            reading.files.append(std::shared_ptr<MediaFile>(std::move(file)));
        }
    } catch (...) {
        probing->request_stop();
        throw;
    }
    co_return reading;
}
