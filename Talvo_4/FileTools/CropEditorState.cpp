/*
 * Holds the rectangle being edited and turns it into the crop that is stored on the file or its
 * group. Each setter compares first and signals only a real change, so a listener that writes the
 * same value back ends the round there. The file is held weakly and looked up again on each use,
 * which is why the readers have an answer for a file that is gone.
 */
#include "Talvo_4/FileTools/CropEditorState.h"

#include "Talvo_4/FileTools/CropFieldChecks.h"

#include "TalvoKit/Media/MediaFileGroup.h"
#include "TalvoKit/Media/PictureFile.h"
#include "TalvoKit/Media/VideoFile.h"

// Writes m_crop directly: nobody can be connected to the signals yet. For a null or uncroppable
// file the rectangle stays empty.
CropEditorState::CropEditorState(MediaFile* file, QObject* parent) : QObject(parent), m_file(file)
{
    if (CroppableFile* croppable = this->croppable()) {
        if (const std::optional<Crop>& crop = croppable->crop())
            m_crop = CropFieldChecks::clamped(
                QRectF(double(crop->x), double(crop->y), double(crop->width), double(crop->height)), pictureSize());
        else
            m_crop = QRectF(QPointF(), pictureSize());
    }
}

// The cast is repeated on each call instead of being kept, so the result turns null together with
// the QPointer.
CroppableFile* CropEditorState::croppable() const
{
    return dynamic_cast<CroppableFile*>(m_file.data());
}

QSizeF CropEditorState::pictureSize() const
{
    const CroppableFile* croppable = this->croppable();
    return croppable ? croppable->effectiveResolution().size() : QSizeF();
}

double CropEditorState::duration() const
{
    const CroppableFile* croppable = this->croppable();
    return croppable ? croppable->duration() : 0;
}

bool CropEditorState::isVideo() const
{
    return qobject_cast<VideoFile*>(m_file.data()) != nullptr;
}

void CropEditorState::setCrop(const QRectF& crop)
{
    // QRectF compares with a small tolerance: a difference in the last digits of a double keeps
    // the old rectangle and emits nothing.
    if (crop == m_crop)
        return;
    m_crop = crop;
    Q_EMIT cropChanged();
}

// setCrop takes any rectangle as it is, so the holding happens here. On a picture 1280 wide, a
// crop from x = 800 with width 1000 becomes 480 wide.
void CropEditorState::setCropWithinPicture(const QRectF& crop)
{
    setCrop(CropFieldChecks::clamped(crop, pictureSize()));
}

void CropEditorState::setAspectRatio(std::optional<double> ratio)
{
    if (ratio == m_aspectRatio)
        return;
    // The rectangle is not reshaped here; the new ratio only counts in later edits that read it.
    m_aspectRatio = ratio;
    Q_EMIT aspectRatioChanged();
}

void CropEditorState::setApplyToAllFilesInGroup(bool apply)
{
    if (apply == m_applyToAllFilesInGroup)
        return;
    m_applyToAllFilesInGroup = apply;
    Q_EMIT applyToAllFilesInGroupChanged();
}

void CropEditorState::setTime(double time)
{
    if (time == m_time)
        return;
    m_time = time;
    Q_EMIT timeChanged();
}

std::optional<Crop> CropEditorState::cropToStore() const
{
    const CroppableFile* croppable = this->croppable();
    if (!croppable)
        return std::nullopt;
    const Resolution resolution = croppable->effectiveResolution();
    const Crop crop = Crop::fromFrame(CropFieldChecks::bounded(m_crop, resolution.size()));
    // Comparing the size is enough: a bounded rectangle as large as the picture has no room to sit
    // anywhere but at (0, 0).
    if (crop.width == resolution.width() && crop.height == resolution.height())
        return std::nullopt;
    return crop;
}

void CropEditorState::store() const
{
    CroppableFile* croppable = this->croppable();
    if (!croppable)
        return;
    // No value here means the whole picture, and storing it clears an earlier crop.
    const std::optional<Crop> crop = cropToStore();
    if (!m_applyToAllFilesInGroup) {
        croppable->setCrop(crop);
        return;
    }
    const MediaFileGroup* group = m_file->group();
    if (!group)
        return;
    // A group may mix kinds, so the edited file's kind decides which members take the crop; the
    // others are passed over.
    const bool video = isVideo();
    for (const std::shared_ptr<MediaFile>& member : group->groupFiles()) {
        if (video) {
            if (auto* file = qobject_cast<VideoFile*>(member.get()))
                file->setCrop(crop);
        } else if (auto* file = qobject_cast<PictureFile*>(member.get())) {
            file->setCrop(crop);
        }
    }
}
