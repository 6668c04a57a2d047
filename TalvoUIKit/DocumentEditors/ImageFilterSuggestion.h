#pragma once

#include "TalvoKit/Arguments/ImageFilters/ImageFilter.h"

#include <QImage>
#include <QList>
#include <QString>

#include <functional>

// A ready-made filter chain of the filter editor: its name (looked up in the
// kit views' tables), a maker of fresh filters and the sample picture
// rendered through it. The fifteen recipes are fixed.
class ImageFilterSuggestion final
{
public:
    using Maker = std::function<ImageFilter::Filters()>;

    // The sample picture "filter_preview" of the kit views' resources, loaded
    // once; a missing one stops the process.
    static const QImage& filterPreviewImage();

    // The fifteen recipes in their order ("Vivid" … "Pop Art"), built on the
    // first call, each thumbnail rendered then, once for the run.
    static const QList<ImageFilterSuggestion>& all();

    const QString& name() const { return m_name; }
    const QString& id() const { return m_name; }
    // New filter objects on every call; the caller owns them.
    ImageFilter::Filters makeFilters() const { return m_makeFilters(); }
    const QImage& previewImage() const { return m_previewImage; }

private:
    ImageFilterSuggestion(QString name, Maker makeFilters, QImage previewImage)
        : m_name(std::move(name)), m_makeFilters(std::move(makeFilters)), m_previewImage(std::move(previewImage))
    {
    }

    QString m_name;
    Maker m_makeFilters;
    QImage m_previewImage;
};
