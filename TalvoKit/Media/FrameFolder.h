#pragma once

#include <QString>
#include <QUrl>

#include <memory>

// A temporary folder of extracted frames, removed with everything in it when
// the last owner lets go of it. Media files that read the frames, and their
// copies, share one folder.
class FrameFolder final
{
public:
    // Takes over the existing folder at the path.
    static std::shared_ptr<const FrameFolder> adopt(QString path);
    ~FrameFolder();
    FrameFolder(const FrameFolder&) = delete;
    FrameFolder& operator=(const FrameFolder&) = delete;

    const QString& path() const { return m_path; }
    QUrl url() const { return QUrl::fromLocalFile(m_path); }

private:
    explicit FrameFolder(QString path) : m_path(std::move(path)) {}
    QString m_path;
};
