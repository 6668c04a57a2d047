#pragma once

#include <QObject>
#include <QString>

#include <utility>

// A stream of the file offered to a conversion, with the user's switch.
// Compared by identity. The signals live in this base; SourceTrack adds the
// track value.
class SourceTrackBase : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool isEnabled() const { return m_isEnabled; }
    void setEnabled(bool enabled)
    {
        if (enabled == m_isEnabled)
            return;
        m_isEnabled = enabled;
        Q_EMIT isEnabledChanged();
    }

    // The object's identity, ", " and the track's description.
    QString id() const;
    // {track: <description>, isEnabled: true}
    virtual QString debugDescription() const;
    virtual QString trackDescription() const = 0;

Q_SIGNALS:
    void isEnabledChanged();
    // Emitted on every assignment of the track.
    void trackChanged();

private:
    bool m_isEnabled = true;
};

template<typename Track>
class SourceTrack : public SourceTrackBase
{
public:
    explicit SourceTrack(Track track, QObject* parent = nullptr) : SourceTrackBase(parent), m_track(std::move(track)) {}

    const Track& track() const { return m_track; }
    void setTrack(Track track)
    {
        m_track = std::move(track);
        Q_EMIT trackChanged();
    }

    QString trackDescription() const override { return m_track.description(); }

private:
    Track m_track;
};
