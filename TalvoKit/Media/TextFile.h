#pragma once

#include "TalvoKit/Media/MediaFile.h"

// A plain-text input with the text encoding it is read with.
class TextFile final : public MediaFile
{
    Q_OBJECT

public:
    // `encoding` is the IANA name of the text encoding ("UTF-16").
    TextFile(QUrl url, QString encoding, QObject* parent = nullptr);

    const QString& encoding() const { return m_encoding; }

    std::unique_ptr<MediaFile> createCopy() const override;
    QImage placeholderImage() const override;
    QCoro::Task<ThumbnailResult> loadThumbnail() override;
    FileType mediaFileType() const override { return FileType::text; }

private:
    const QString m_encoding;
};
