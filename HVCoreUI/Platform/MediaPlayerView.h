#pragma once

#include <QPointer>
#include <QSize>
#include <QUrl>
#include <QWidget>

#include <optional>

// A view that plays an audio or video file from the start, as soon as it is
// made: the player of Platform/MediaPlayback, loaded on the first view. It
// follows what the player learns: the length, the size of the video's frames
// and whether the file can be played at all. Where the library cannot be
// loaded the file counts as unplayable. Main thread.
class MediaPlayerView final : public QWidget
{
    Q_OBJECT

public:
    explicit MediaPlayerView(const QUrl& source, QWidget* parent = nullptr);

    const QUrl& source() const { return m_source; }
    // The length in milliseconds, once known.
    std::optional<qint64> duration() const { return m_duration; }
    // The size of the video's frames, once the first one arrived; none for
    // sound alone.
    std::optional<QSize> videoSize() const { return m_videoSize; }
    bool isPlaying() const { return m_playing; }
    qint64 position() const { return m_position; }
    bool hasFailed() const { return m_failed; }

Q_SIGNALS:
    // Each is emitted once, when the player first knows it.
    void durationKnown(qint64 milliseconds);
    void videoSizeKnown(QSize size);
    void failed();
    void playingChanged(bool playing);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void read(const QByteArray& name);
    void fail();

    QUrl m_source;
    QPointer<QWidget> m_player;
    std::optional<qint64> m_duration;
    std::optional<QSize> m_videoSize;
    qint64 m_position = 0;
    bool m_playing = false;
    bool m_failed = false;
};
