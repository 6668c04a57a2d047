#pragma once

#include "TalvoTools/ImageConversion/ImageMetadata.h"

#include "HVCore/Platform/XMLElement.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// Merges the XMP sidecar of a camera RAW file (the same base name with the
// extension xmp beside it) into the metadata an output will carry: every
// simple property of the sidecar's first rdf:Description is set into the
// metadata's XMP packet. Every line goes to standard output; nothing fails
// the conversion.
class RAWMetadataProcessor final
{
public:
    // The most an XMP sidecar may hold; a larger one is passed over by its
    // size, before it is read.
    static constexpr qint64 maximumSidecarSize = qint64(16) * 1024 * 1024;

    // The metadata is edited in place and must outlive the processor.
    RAWMetadataProcessor(ImageMetadata& metadata, QUrl url) : m_metadata(metadata), m_url(std::move(url)) {}

    // Finds the sidecar ("xmp", then "XMP") and merges it; whether one was
    // found, whatever the merge achieved.
    bool processExternalMetadata();
    // The original's location with its last extension replaced by the
    // extension, when that file is reachable.
    std::optional<QUrl> sidecarURL(const QString& extension) const;
    // Merges the child elements of the sidecar's first rdf:Description.
    void mergeXMP(const QUrl& location);

    // The namespace URI declared for the prefix on the element or an
    // ancestor.
    static std::optional<QString> namespaceURI(const QString& prefix, const XMLElement& element);
    // The element reached by taking, level by level, the first child named
    // after each path component (only that child is searched further).
    static std::optional<XMLElement> element(const QStringList& path, const XMLElement& root);
    // Whether the file is reachable; prints "File doesn't exist: " and the
    // reason when it is not.
    static bool fileExists(const QUrl& location);

private:
    ImageMetadata& m_metadata;
    QUrl m_url;
};
