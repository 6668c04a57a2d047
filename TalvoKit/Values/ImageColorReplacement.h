#pragma once

#include "TalvoKit/Values/PersistenceKey.h"

#include <QColor>
#include <QHash>

#include <optional>

// The colour replacement of pictures and of the colour-replacement preset:
// pixels within the tolerance of the source colour take the target colour.
// Its dictionary form is what presets and picture files store and what the
// picture builder merges into the helper payload.
struct ImageColorReplacement final
{
    QColor sourceColor;
    QColor targetColor;
    int tolerance = 0;

    // Green replaced by black, tolerance 20.
    static ImageColorReplacement standard();

    // Exactly three entries: "ColorReplacementSource" and
    // "ColorReplacementTarget" as hexadecimal text (hexValue),
    // "ColorReplacementTolerance" as an integer.
    QVariantMap dictionaryRepresentation() const;
    // The replacement of a dictionary form; none when an entry is missing, of
    // another type (a tolerance that is no integer) or a colour text is no
    // hexadecimal colour.
    static std::optional<ImageColorReplacement> fromDictionary(const QVariantMap& dictionary);

    // Equal colours (as QColor compares them) and tolerance.
    bool operator==(const ImageColorReplacement&) const = default;
};

size_t qHash(const ImageColorReplacement& replacement, size_t seed = 0);
