#pragma once

#include "TalvoKit/Media/MediaFile.h"

// A plain-text input with the text encoding it is read with.
class TextFile final : public MediaFile
{
    Q_OBJECT

public:
    // The most a text to convert (or a subtitle file) may hold; a larger file
    // is refused by its size before it is read.
    static constexpr qint64 maximumSize = qint64(128) * 1024 * 1024;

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
