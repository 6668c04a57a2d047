#pragma once

#include "HVCore/Logging/HVError.h"

#include <QString>

#include <optional>

// A PDF filter recipe of ours (a ".pdffilter" JSON file, its form written
// down in the kit's Resources/PDFFilters/README.md), read into what the
// filter does.
class PDFFilterRecipe final
{
public:
    // Why a file is no recipe: unreadable, no JSON object, no name, a
    // version above 1, no step list, an unknown step or a parameter of the
    // wrong type; the text names the filter and the step.
    class ReadError final : public HVError
    {
    public:
        using HVError::HVError;
    };

    // The recipe of a file (also a resource path); throws ReadError.
    static PDFFilterRecipe fromFile(const QString& path);
    static PDFFilterRecipe fromJSON(const QByteArray& json);

    const QString& name() const { return m_name; }
    // Colours of text, vector art and images become their luminance grey.
    bool convertsToGray() const { return m_convertsToGray; }
    // Images above this resolution on their page (pixels per inch) are
    // resampled down to it.
    const std::optional<int>& maximumResolution() const { return m_maximumResolution; }
    // Images are encoded again as JPEG at this quality (0 to 1).
    const std::optional<double>& quality() const { return m_quality; }
    // Streams compressed anew and objects packed into object streams.
    bool compactsStreams() const { return m_compactsStreams; }

    // The JPEG quality (1 to 100) of an image the filter changes: the
    // recipe's, else 90.
    int jpegQuality() const;

private:
    PDFFilterRecipe() = default;

    QString m_name;
    bool m_convertsToGray = false;
    std::optional<int> m_maximumResolution;
    std::optional<double> m_quality;
    bool m_compactsStreams = false;
};
