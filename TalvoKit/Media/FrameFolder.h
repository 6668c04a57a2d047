#pragma once

#include <QString>
#include <QUrl>

#include <atomic>
#include <memory>

// A temporary folder of extracted frames, removed with everything in it when
// the last owner lets go of it, or earlier: when the one conversion that
// needed the frames has ended (remove()), or when the program ends
// (removeAll()). Media files that read the frames, and their copies, share
// one folder.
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

    // Removes the folder now; its owners read no frames from here on.
    void remove() const;
    // Removes every folder that is still there: the program ends.
    static void removeAll();

private:
    explicit FrameFolder(QString path) : m_path(std::move(path)) {}
    QString m_path;
    mutable std::atomic<bool> m_removed = false;
};
