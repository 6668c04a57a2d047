#include "Talvo_4/FileIntake/ChapterFile.h"

#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Metadata/Metadata.h"
#include "TalvoKit/Metadata/MetadataManager.h"
#include "TalvoKit/Metadata/MetadataTagKey.h"
#include "TalvoKit/Metadata/MetadataValue.h"
#include "TalvoKit/Values/TimeRange.h"

#include "HVCore/Logging/HVLog.h"

namespace {

// The metadata every part starts from: the user's edited tags, else what
// ExifTool reads from the file, else none.
QCoro::Task<Metadata> baseMetadata(std::shared_ptr<AudioFile> file)
{
    if (const std::shared_ptr<Metadata> edited = file->metadata())
        co_return Metadata(*edited); // a copy: co_return would move from a reference
    try {
        auto reading = MetadataManager::shared().readMetadata(file->url());
        co_return co_await reading;
    } catch (...) {
        co_return Metadata(file->url(), {});
    }
}

struct PartRange final
{
    const Chapter* chapter;
    TimeRange range;
};

// The stretch of each chapter that becomes a part. A chapter ends at its own
// end, else where the next one starts, the last at the end of the file.
// Stretches that hold no media (an end not after the start, overlapping
// ranges, a start at or past the end of the file) would make FFmpeg fail the
// part later: they are left out here.
QList<PartRange> partRanges(const QList<Chapter>& chapters, double fileDuration)
{
    QList<PartRange> ranges;
    for (qsizetype index = 0; index < chapters.size(); ++index) {
        const Chapter& chapter = chapters[index];
        const double end = chapter.end ? *chapter.end
                                       : (index + 1 == chapters.size() ? fileDuration : chapters[index + 1].start);
        const TimeRange range(chapter.start, end - chapter.start);
        if (!(range.duration() > 0)) {
            HVLog([&] {
                return QStringLiteral("Leaving out chapter '") + chapter.title + QStringLiteral("' as its part would last ")
                       + QString::number(range.duration()) + QStringLiteral(" seconds.");
            });
            continue;
        }
        if (fileDuration > 0 && chapter.start >= fileDuration) {
            HVLog([&] {
                return QStringLiteral("Leaving out chapter '") + chapter.title + QStringLiteral("' as it starts at ")
                       + QString::number(chapter.start) + QStringLiteral(" seconds, after the end of the file at ")
                       + QString::number(fileDuration) + QStringLiteral(" seconds.");
            });
            continue;
        }
        ranges.append(PartRange{&chapter, range});
    }
    return ranges;
}

} // namespace

QCoro::Task<QList<std::shared_ptr<AudioFile>>> ChapterFile::createChapterFiles(std::shared_ptr<AudioFile> file) const
{
    // The chapters are copied before the first suspension: the chapter file
    // need not outlive the split.
    const QList<Chapter> chapterList = chapters;
    auto reading = baseMetadata(file);
    const Metadata base = co_await reading;

    const QList<PartRange> ranges = partRanges(chapterList, file->duration());
    QList<std::shared_ptr<AudioFile>> parts;
    parts.reserve(ranges.size());
    for (qsizetype index = 0; index < ranges.size(); ++index) {
        const Chapter& chapter = *ranges[index].chapter;
        std::unique_ptr<MediaFile> copy = file->createCopy();
        std::shared_ptr<AudioFile> part(qobject_cast<AudioFile*>(copy.get()));
        if (!part)
            continue; // cannot happen: the copy of an audio file is one
        copy.release();
        part->setTimeRange(ranges[index].range);
        part->setCustomName(chapter.title);

        auto metadata = std::make_shared<Metadata>(base);
        for (const MetadataValue& value : chapter.metadata)
            metadata->insert(value);
        if (auto number = MetadataValue::make(MetadataTagKey::trackNumber(), QString::number(index + 1)))
            metadata->insert(*number);
        if (auto total = MetadataValue::make(MetadataTagKey::trackTotal(), QVariant::fromValue(qint64(ranges.size()))))
            metadata->insert(*total);
        part->setMetadata(std::move(metadata));
        parts.append(std::move(part));
    }
    co_return parts;
}
