#pragma once

#include "TalvoKit/Media/SubtitleTrack.h"
#include "TalvoKit/Values/KitEnum.h"
#include "TalvoKit/Values/PersistenceKey.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

// One closed range of whole numbers, both bounds included.
struct ClosedRange final
{
    qint64 minimum = 0;
    qint64 maximum = 0;
    bool operator==(const ClosedRange&) const = default;
};

// The root of every output encoding: an audio codec, a video codec or a
// still-image file type. A format belongs to one preset, holds the user's
// settings for the encoding, keeps them in a dictionary nested in the
// preset's and answers the argument builders' questions.
//
// Persistence runs down the class tree: the first level below the root
// starts an empty dictionary, each lower level adds its keys; loading runs
// the parent's load first, then reads the level's own keys, each missing or
// mistyped key giving the value the level names.
class Format : public QObject
{
    Q_OBJECT

public:
    enum class Container {
        none = -1,
        mov = 0,
        mkv = 1,
        mp4 = 2,
        mpeg = 3,
        flv = 4,
        avi = 5,
        vob = 6,
        wmv = 7,
        ogg = 8,
        webM = 9,
        mp4Mobile = 10,
        mp4PSP = 11,
        iphoneRingtone = 12,
        gif = 13,
        iso = 14,
        apng = 15,
        mxf = 16,
        mpegTS = 17,
        webP = 18,
        avif = 19,
    };

    Q_ENUM(Container)

    enum class Quality { low = -1, medium = 0, high = 1, ultra = 2, custom = 3, copy = 4 };

    Format();
    ~Format() override;

    // The persistent, language-independent name of the format's class. The
    // root has none: asking it stops the process.
    virtual QString formatIdentifier() const;
    // The display name. The root has none: asking it stops the process.
    virtual QString name() const;
    // The format's settings under its keys. The root contributes nothing.
    virtual PersistedDictionary dictionaryRepresentation() const;
    // Overwrites the settings from the dictionary. The root reads nothing.
    virtual void load(const PersistedDictionary& dictionary);

    // A new format of the class with that identifier at its defaults; none
    // for an identifier no class has.
    static std::unique_ptr<Format> makeFormat(const QString& identifier);
    // The identifiers of every concrete format class.
    static QStringList allFormatIdentifiers();

    // Container facts.
    static QString label(Container container);
    static std::optional<QString> ffmpegFormatName(Container container);
    static QString pathExtension(Container container);
    static std::optional<SubtitleTrack::Format> defaultSubtitleFormat(Container container);
    // Whether the subtitle stream may go into the container unchanged.
    static bool supportsSubtitleTrack(Container container, const SubtitleTrack& track);

    // Quality facts.
    static QString label(Quality quality);
    static bool isAdvanced(Quality quality);

Q_SIGNALS:
    // Emitted after a setting changed to a different value; never for a
    // write of the value it already had.
    void changed();

protected:
    // Stores the value and tells the observers, when it differs.
    template<typename V, typename U>
    void assign(V& storage, U&& value)
    {
        if (storage == value)
            return;
        storage = std::forward<U>(value);
        Q_EMIT changed();
    }
};

template<>
struct KitEnumTraits<Format::Container>
{
    using Raw = int;
    using Case = KitEnumCase<Format::Container, int>;
    static const std::vector<Case>& cases();
    static QString customLabel(Format::Container container) { return Format::label(container); }
};

TALVO_KIT_ENUM(Format::Quality, int, {low, -1, "Low"}, {medium, 0, "Medium"}, {high, 1, "High"},
               {ultra, 2, "Ultra"}, {custom, 3, "Custom"}, {copy, 4, "Copy"});

// Four closed ranges indexed by quality level: low, medium, high, ultra.
struct QualityRanges final
{
    ClosedRange low;
    ClosedRange medium;
    ClosedRange high;
    ClosedRange ultra;

    // The range of a quality; custom uses medium's. Asking for copy stops
    // the process: callers never ask for it.
    ClosedRange range(Format::Quality quality) const;

    bool operator==(const QualityRanges&) const = default;
};
