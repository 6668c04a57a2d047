#pragma once

#include "TalvoKit/Media/CroppableFile.h"
#include "TalvoKit/Media/MediaFile.h"

#include <QColor>

#include "TalvoKit/Values/Crop.h"
#include "TalvoKit/Values/ImageColorReplacement.h"
#include "TalvoKit/Values/Language.h"
#include "TalvoKit/Values/Resolution.h"
#include "TalvoKit/Values/TimeRange.h"

// One still image (any bitmap Qt reads, and SVG drawings), with its frame
// size measured once and the user's colour replacement and crop.
class PictureFile final : public MediaFile, public CroppableFile
{
    Q_OBJECT

public:
    // The most an SVG drawing may hold for its size to be read; a larger
    // one is not opened (its resolution stays unknown).
    static constexpr qint64 maximumDrawingSize = qint64(64) * 1024 * 1024;

    // Measures the picture: in pixels when forcePixelResolution is set (or
    // the point size is unusable), else in points at the image's own
    // resolution; SVG drawings at their own size or their viewBox; 0 by 0
    // when it cannot be read.
    PictureFile(QUrl url, bool forcePixelResolution, QObject* parent = nullptr);

    const Resolution& resolution() const { return m_resolution; }
    const std::optional<ImageColorReplacement>& colorReplacement() const { return m_colorReplacement; }
    void setColorReplacement(std::optional<ImageColorReplacement> replacement);
    const std::optional<Crop>& crop() const override { return m_crop; }
    void setCrop(std::optional<Crop> crop) override;
    Resolution effectiveResolution() const override { return m_resolution; }
    // A picture has no time axis.
    double duration() const override { return 0; }

    // The measurement alone.
    static Resolution measure(const QString& path, bool forcePixelResolution);
    // The size an SVG text's viewBox gives ("0 0 640 480": 640 by 480);
    // 0 by 0 without four numbers (SVGViewBox).
    static Resolution viewBoxResolution(const QString& svgText);

    QStringList basicDescriptionElements() const override;
    std::unique_ptr<MediaFile> createCopy() const override;
    QImage placeholderImage() const override;
    QStringList humanReadableDescriptionElements() const override;
    QCoro::Task<ThumbnailResult> loadThumbnail() override;
    FileType mediaFileType() const override { return FileType::picture; }

Q_SIGNALS:
    void colorReplacementChanged();
    void cropChanged();

private:
    PictureFile(QUrl url, Resolution resolution, QObject* parent);

    std::optional<ImageColorReplacement> m_colorReplacement;
    std::optional<Crop> m_crop;
    const Resolution m_resolution;
};
