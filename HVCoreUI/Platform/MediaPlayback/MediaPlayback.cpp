/*
 * Draws a playing media file into an ordinary widget and publishes the player's state as dynamic
 * properties on that widget. Frames arrive through the sink, are kept as an image and are painted
 * at the next paint event; the other player signals only write properties. Code outside the
 * library reaches the widget through one C function and needs nothing but QWidget and the property
 * names.
 */
#include "HVCoreUI/Platform/MediaPlaybackEntry.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWidget>

#include <type_traits>

namespace {

using namespace HV::MediaPlaybackEntry;

// The player draws the frames it gets from a video sink itself: a video
// widget renders into a window of its own, which neither the offscreen
// platform nor a grab of the view shows.
class MediaPlayerWidget final : public QWidget
{
public:
    MediaPlayerWidget(const QUrl& source, QWidget* parent) : QWidget(parent)
    {
        // This promises Qt that every pixel gets painted, so paintEvent() has to fill the whole
        // rectangle, also before the first frame.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setProperty(playingProperty, false);
        setProperty(failedProperty, false);
        m_player = new QMediaPlayer(this);
        m_sink = new QVideoSink(this);
        m_player->setVideoSink(m_sink);
        // Without an output device the sound is left out rather than failing
        // the whole playback.
        if (!QMediaDevices::defaultAudioOutput().isNull())
            m_player->setAudioOutput(new QAudioOutput(this));
        connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            // An invalid frame is skipped, so the last good picture stays on the view.
            if (!frame.isValid())
                return;
            m_frame = frame.toImage();
            if (property(videoSizeProperty).toSize() != m_frame.size())
                setProperty(videoSizeProperty, m_frame.size());
            update();
        });
        connect(m_player, &QMediaPlayer::durationChanged, this,
                [this](qint64 duration) { setProperty(durationProperty, duration); });
        connect(m_player, &QMediaPlayer::positionChanged, this,
                [this](qint64 position) { setProperty(positionProperty, position); });
        connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
            setProperty(playingProperty, state == QMediaPlayer::PlayingState);
        });
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            // The length may be readable with a status change; the comparison keeps a known value
            // from being written again.
            if (status == QMediaPlayer::InvalidMedia)
                setProperty(failedProperty, true);
            else if (m_player->duration() > 0 && property(durationProperty).toLongLong() != m_player->duration())
                setProperty(durationProperty, m_player->duration());
        });
        connect(m_player, &QMediaPlayer::errorOccurred, this,
                [this](QMediaPlayer::Error error, const QString&) {
                    if (error != QMediaPlayer::NoError)
                        setProperty(failedProperty, true);
                });
        // The source is set after the connections, so that a signal sent during loading is not
        // lost.
        m_player->setSource(source);
        m_player->play();
        if (m_player->duration() > 0)
            setProperty(durationProperty, m_player->duration());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (m_frame.isNull())
            return;
        // A 1920×1080 frame in an 800×600 view scales to 800×450 and starts 75 pixels down,
        // leaving black bars above and below.
        const QSize fitted = m_frame.size().scaled(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_frame);
    }

private:
    QMediaPlayer* m_player = nullptr;
    QVideoSink* m_sink = nullptr;
    QImage m_frame;
};

} // namespace

// C linkage keeps the name unmangled, so it must stay equal to the entry header's symbol string.
extern "C" __attribute__((visibility("default"))) QWidget* hvcoreui_make_media_player(const QUrl& source,
                                                                                      QWidget* parent)
{
    return new MediaPlayerWidget(source, parent);
}

// A lookup by name checks no types; this stops the build when the signature and the entry's type
// differ.
static_assert(std::is_same_v<decltype(&hvcoreui_make_media_player), HV::MediaPlaybackEntry::Function>);
