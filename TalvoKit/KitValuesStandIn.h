#pragma once

// STAND-IN: the kit's value types (Language, Crop, Resolution, TimeRange) as
// far as the media files and tracks use them. They are built in their own
// files by the kit-values work; once those land, this header includes them
// instead and the definitions below go away.

#include <QHash>
#include <QString>

#include <optional>

// One entry of the ISO 639 language table.
struct Language final
{
    QString code;   // two letters
    QString code3B; // three letters, bibliographic
    QString code3T; // three letters, terminological
    QString name;
    int id = 0;

    friend bool operator==(const Language& lhs, const Language& rhs) { return lhs.id == rhs.id; }

    // Every language under each of its distinct codes.
    static const QHash<QString, Language>& allLanguagesCodeMap();
    // The language that stands for "no language given".
    static Language unspecified();
    // The printed form debug texts show.
    QString description() const;
};

inline size_t qHash(const Language& language, size_t seed = 0)
{
    return qHash(language.id, seed);
}

// A part of a picture in pixels.
struct Crop final
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Crop&) const = default;
};

// A frame size in pixels.
struct Resolution final
{
    int height = 0;
    int width = 0;

    bool operator==(const Resolution&) const = default;
};

// A part of a file's timeline in seconds.
struct TimeRange final
{
    double start = 0;
    double duration = 0;

    bool operator==(const TimeRange&) const = default;
};
