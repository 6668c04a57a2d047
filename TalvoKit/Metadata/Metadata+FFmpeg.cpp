/*
 * Turns the metadata into "key=value" texts for FFmpeg, in a fixed order, and leaves out tags that
 * have no value. Plain texts go through one helper, while the date, track, year and location are
 * each formatted on their own.
 */
#include "TalvoKit/Metadata/Metadata.h"

// Entries are plain texts passed as separate arguments: nothing is quoted or
// escaped. A key with two values gives the later one, as the dictionary that
// the ExifTool writer serializes does.
QStringList Metadata::ffmpegMetadataEntries(bool allowQuickTimeMetadata) const
{
    QStringList entries;
    // Only a missing value is skipped: one with an empty text would still give an entry such as
    // "title=".
    const auto addText = [&](const MetadataTagKey& key, const char* name) {
        if (const auto value = effectiveValue(key))
            entries.append(QString::fromUtf8(name) + u'=' + value->stringValue());
    };

    addText(MetadataTagKey::album(), "album");
    addText(MetadataTagKey::artist(), "author");
    addText(MetadataTagKey::comment(), "comment");
    addText(MetadataTagKey::composer(), "composer");
    addText(MetadataTagKey::copyright(), "copyright");
    // A date without a formatter has no text to write and is left out.
    if (const auto date = effectiveValue(MetadataTagKey::date()); date && date->dateFormatter())
        entries.append(QStringLiteral("date=") + date->dateFormatter()->text(date->dateValue()));
    addText(MetadataTagKey::genre(), "genre");
    addText(MetadataTagKey::title(), "title");
    if (const auto trackNumber = effectiveValue(MetadataTagKey::trackNumber())) {
        QString track = trackNumber->stringValue();
        // Track 3 of 12 gives "track=3/12", and without a usable total "track=3". A total without
        // a track number gives nothing.
        if (const auto trackTotal = effectiveValue(MetadataTagKey::trackTotal()); trackTotal && !trackTotal->isEmptyNumber())
            track += u'/' + QString::number(trackTotal->integerValue());
        entries.append(QStringLiteral("track=") + track);
    }
    if (const auto year = effectiveValue(MetadataTagKey::year()); year && !year->isEmptyNumber())
        entries.append(QStringLiteral("year=") + QString::number(year->integerValue()));
    if (const auto location = iso6709Location()) {
        entries.append(QStringLiteral("location=") + *location);
        entries.append(QStringLiteral("location-eng=") + *location);
        // The same text goes under a further key only when the caller allows QuickTime metadata.
        if (allowQuickTimeMetadata)
            entries.append(QStringLiteral("com.apple.quicktime.location.ISO6709=") + *location);
    }
    return entries;
}
