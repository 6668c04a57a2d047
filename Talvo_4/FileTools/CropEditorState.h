#pragma once

#include "TalvoKit/Media/CroppableFile.h"
#include "TalvoKit/Media/MediaFile.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <optional>

// What the parts of the crop editor share: the file, the rectangle being
// drawn (picture pixels, origin top left, fractions allowed while editing),
// the ratio it is held to (width / height, none for freeform), whether Done
// applies to the whole group, and the time of the frame shown. The parts
// write it and follow its signals. Main thread.
class CropEditorState final : public QObject
{
    Q_OBJECT

public:
    // The file must carry CroppableFile. The rectangle starts as the file's
    // crop held to the picture, else the whole picture.
    explicit CropEditorState(MediaFile* file, QObject* parent = nullptr);

    // Null once the file is gone.
    MediaFile* file() const { return m_file.data(); }
    CroppableFile* croppable() const;
    // The picture's size in pixels (0 by 0 once the file is gone).
    QSizeF pictureSize() const;
    double duration() const;
    bool isVideo() const;

    const QRectF& crop() const { return m_crop; }
    void setCrop(const QRectF& crop);
    // A rectangle from elsewhere (a saved crop), held to the picture, so
    // that the fields show what will be cut.
    void setCropWithinPicture(const QRectF& crop);
    const std::optional<double>& aspectRatio() const { return m_aspectRatio; }
    void setAspectRatio(std::optional<double> ratio);
    bool applyToAllFilesInGroup() const { return m_applyToAllFilesInGroup; }
    void setApplyToAllFilesInGroup(bool apply);
    double time() const { return m_time; }
    void setTime(double time);

    // What Done stores: the rectangle kept inside the picture and at least
    // 30 pixels a side, in whole pixels; none for a rectangle as large as the
    // picture.
    std::optional<Crop> cropToStore() const;
    // Stores it on the file or, with applyToAllFilesInGroup, on every file
    // of the group of the file's kind (nothing without a group).
    void store() const;

Q_SIGNALS:
    void cropChanged();
    void aspectRatioChanged();
    void applyToAllFilesInGroupChanged();
    void timeChanged();

private:
    QPointer<MediaFile> m_file;
    QRectF m_crop;
    std::optional<double> m_aspectRatio;
    bool m_applyToAllFilesInGroup = false;
    double m_time = 0;
};
