#pragma once

#include "TalvoKit/Conversion/Conversion.h"

#include "HVCore/Application/ProcessorWithUIResponse.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <optional>

// The kind of track a corrupted-track question names.
class CorruptedTrackType final
{
public:
    enum class Value { audio = 0, subtitle = 1 };

    static CorruptedTrackType audio() { return CorruptedTrackType(Value::audio); }
    static CorruptedTrackType subtitle() { return CorruptedTrackType(Value::subtitle); }
    // 0 gives audio, 1 subtitle, anything else nothing.
    static std::optional<CorruptedTrackType> fromRawValue(int rawValue);
    static QList<CorruptedTrackType> allCases();

    Value value() const { return m_value; }
    int rawValue() const { return int(m_value); }
    int id() const { return rawValue(); }
    bool isPrivate() const { return false; }
    // "Audio" or "Subtitles", from the kit's string tables.
    QString label() const;

    bool operator==(const CorruptedTrackType&) const = default;

private:
    explicit CorruptedTrackType(Value value) : m_value(value) {}
    Value m_value;
};

// The question whether a corrupted track may be dropped: the conversion by
// identity, the track's kind and name, and a new identity of its own.
struct CorruptedTrackWarningPayload final
{
    CorruptedTrackWarningPayload(Conversion* conversion, CorruptedTrackType trackType, QString trackName)
        : conversion(conversion), trackType(trackType), trackName(std::move(trackName)), id(QUuid::createUuid())
    {
    }

    QPointer<Conversion> conversion;
    CorruptedTrackType trackType;
    QString trackName;
    QUuid id;

    bool operator==(const CorruptedTrackWarningPayload& other) const
    {
        return conversion.data() == other.conversion.data() && trackType == other.trackType
               && trackName == other.trackName && id == other.id;
    }
};

inline size_t qHash(const CorruptedTrackWarningPayload& payload, size_t seed = 0)
{
    return qHashMulti(seed, static_cast<const void*>(payload.conversion.data()), payload.trackType.rawValue(),
                      payload.trackName, payload.id);
}

// Asks whether a corrupted audio or subtitle track may be dropped; true
// drops it and the conversion is tried again.
class CorruptedTrackWarningProcessor final : public ProcessorWithUIResponse<CorruptedTrackWarningPayload, bool>
{
    Q_OBJECT

public:
    using RequestPayload = CorruptedTrackWarningPayload;
    using TrackType = CorruptedTrackType;

    static CorruptedTrackWarningProcessor& shared();

private:
    CorruptedTrackWarningProcessor() = default;
};
