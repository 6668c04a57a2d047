/*
 * Hosts the player widget made by the deferred multimedia library and turns its dynamic properties
 * into typed state and signals. The constructor obtains the maker, builds the player and reads
 * what it has already published; later changes come through the event filter into read().
 * Failures, including a library that did not load, end in fail(), which reports once.
 */
#include "HVCoreUI/Platform/MediaPlayerView.h"

#include "HVCoreUI/Platform/MediaPlaybackEntry.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/DeferredLibrary.h"

#include <QDynamicPropertyChangeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

HV::MediaPlaybackEntry::Function playerMaker()
{
    // Being static, the library object is shared by all views and made on the first call.
    static DeferredLibrary library(QStringLiteral(HVCOREUI_MEDIA_PLAYBACK_LIBRARY),
                                   reinterpret_cast<const void*>(&playerMaker));
    return deferredFunction<HV::MediaPlaybackEntry::Function>(library, HV::MediaPlaybackEntry::symbol);
}

} // namespace

MediaPlayerView::MediaPlayerView(const QUrl& source, QWidget* parent) : QWidget(parent), m_source(source)
{
    setObjectName(QStringLiteral("MediaPlayerView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const HV::MediaPlaybackEntry::Function make = playerMaker();
    if (!make) {
        HVLog([&] { return QStringLiteral("Cannot play ") + source.toString() + QStringLiteral(": no media player"); });
        // Told on the next turn, so that the caller is connected.
        QTimer::singleShot(0, this, &MediaPlayerView::fail);
        return;
    }
    m_player = make(source, this);
    // Changes made while the player was constructed went out before this filter was in place,
    // hence the reads below.
    m_player->installEventFilter(this);
    layout->addWidget(m_player);
    // What the player learnt while it was made.
    using namespace HV::MediaPlaybackEntry;
    // Signals sent by these reads precede any connection by the caller, who should also ask
    // duration(), videoSize() and isPlaying().
    for (const char* name : {durationProperty, videoSizeProperty, playingProperty, positionProperty})
        read(name);
    if (m_player->property(failedProperty).toBool())
        QTimer::singleShot(0, this, &MediaPlayerView::fail);
}

bool MediaPlayerView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_player && event->type() == QEvent::DynamicPropertyChange)
        read(static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName());
    return QWidget::eventFilter(watched, event);
}

void MediaPlayerView::read(const QByteArray& name)
{
    using namespace HV::MediaPlaybackEntry;
    const QVariant value = m_player->property(name.constData());
    if (name == durationProperty) {
        const qint64 duration = value.toLongLong();
        // Only the first positive length counts; a later, different one neither replaces it nor
        // emits again.
        if (!m_duration && duration > 0) {
            m_duration = duration;
            Q_EMIT durationKnown(duration);
        }
    } else if (name == videoSizeProperty) {
        const QSize size = value.toSize();
        // A property not yet set converts to an invalid size and is ignored here.
        if (!m_videoSize && size.isValid()) {
            m_videoSize = size;
            Q_EMIT videoSizeKnown(size);
        }
    } else if (name == playingProperty) {
        if (m_playing != value.toBool()) {
            m_playing = value.toBool();
            Q_EMIT playingChanged(m_playing);
        }
    } else if (name == positionProperty) {
        m_position = value.toLongLong();
    } else if (name == failedProperty && value.toBool()) {
        fail();
    }
}

void MediaPlayerView::fail()
{
    // A player error and invalid media can both lead here; the flag keeps failed() to one
    // emission.
    if (m_failed)
        return;
    m_failed = true;
    Q_EMIT failed();
}
