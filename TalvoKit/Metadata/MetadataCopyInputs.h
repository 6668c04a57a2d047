#pragma once

// What the metadata copy after a conversion reads of its source file and of
// the conversion's preset, as plain values: the copy from a media file fills
// the source from the file, the conversion's preset fills the preset part.
// The metadata code reads nothing else of either.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class MediaFile;

// What the metadata copy reads of the conversion's first source file.
struct MetadataCopySource
{
    QUrl url;
    // The file's one-line description for the log.
    QString description;
    bool isVideo = false;
    // The file's thumbnail, or nothing when none can be made.
    std::function<QCoro::Task<std::optional<QImage>>()> loadThumbnail;
    // Whether the preset's video format copies the file's chosen video stream
    // unchanged under the customizations of the file's group (the default
    // customizations when the file has no group). Asked only for a video file
    // and a video preset; absent means "not copied".
    std::function<QCoro::Task<bool>()> videoStreamIsCopied;
};

// What the metadata copy reads of the conversion's preset.
struct MetadataCopyPreset
{
    QString name;
    bool copyMetadata = true;
    // The cover-image flag of audio and video presets; absent for every other
    // kind of preset.
    std::optional<bool> generateCoverImage;
    bool isVideoPreset = false;
    // The preset produces pictures.
    bool producesPicture = false;
    // Whether the preset's video format copies the chosen video stream of the
    // file under the customizations of the file's group; absent means "not
    // copied". Used by the copy from a real media file.
    std::function<QCoro::Task<bool>(std::shared_ptr<MediaFile>)> videoStreamIsCopied;
};
