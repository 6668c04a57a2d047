#pragma once

#include "TalvoKit/Metadata/MetadataValue.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// One named stretch of a media file's time line, as a chapter file or the
// file's own chapters give it. The split makes one part file of it: limited
// to its time range, named after its title and tagged with its metadata on
// top of the media file's own. Every field but the identity may change (the
// split editor edits chapters); each value made gets a new identity, so two
// chapters with equal fields made apart are different chapters.
class Chapter final
{
public:
    Chapter(std::optional<double> end, double start, QString title, QList<MetadataValue> metadata);

    // Seconds on the media file's time line. No end: the chapter runs until
    // the next chapter starts, the last one to the end of the file.
    std::optional<double> end;
    double start = 0;
    // Becomes the part file's custom name.
    QString title;
    // Tag values the part receives on top of the media file's metadata.
    QList<MetadataValue> metadata;

    const QUuid& id() const { return m_id; }

    bool operator==(const Chapter& other) const = default;

private:
    QUuid m_id;
};

size_t qHash(const Chapter& chapter, size_t seed = 0);
