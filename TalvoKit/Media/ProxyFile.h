#pragma once

#include "TalvoKit/Media/MediaFile.h"

#include <concepts>
#include <memory>
#include <utility>

// A media file that stands for another one (its embedded file) and carries
// a payload beside it. Everything shown of a proxy is the embedded file's;
// its own URL is the embedded file's. Copying a proxy is the base copy.
template<typename Embedded, typename Payload>
    requires std::derived_from<Embedded, MediaFile>
class ProxyFile final : public MediaFile
{
public:
    ProxyFile(std::unique_ptr<Embedded> embeddedFile, Payload payload, QObject* parent = nullptr)
        : MediaFile(embeddedFile->url(), parent), m_embeddedFile(std::move(embeddedFile)), m_payload(std::move(payload))
    {
    }

    Embedded& embeddedFile() const { return *m_embeddedFile; }
    const Payload& payload() const { return m_payload; }

    QStringList basicDescriptionElements() const override { return m_embeddedFile->basicDescriptionElements(); }
    QImage placeholderImage() const override { return m_embeddedFile->placeholderImage(); }
    QString description() const override { return m_embeddedFile->description(); }
    QStringList humanReadableDescriptionElements() const override
    {
        return m_embeddedFile->humanReadableDescriptionElements();
    }
    QCoro::Task<ThumbnailResult> loadThumbnail() override { return m_embeddedFile->loadThumbnail(); }
    FileType mediaFileType() const override { return m_embeddedFile->mediaFileType(); }

private:
    const std::unique_ptr<Embedded> m_embeddedFile;
    const Payload m_payload;
};
