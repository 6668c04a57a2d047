#pragma once

#include "TalvoKit/Values/Resolution.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// A target size with the rule that fits a source frame to it and, for the
// letter-box rule, the colour of the bars.
class ResolutionScaling final
{
public:
    // An sRGB colour; each component lies within 0 to 1 (values outside are
    // clamped on creation, NaN counts as 0).
    class Color final
    {
    public:
        Color() = default;
        Color(double r, double g, double b);

        static Color black() { return {}; }

        double r() const { return m_r; }
        double g() const { return m_g; }
        double b() const { return m_b; }

        // {"r", "g", "b"} with the components.
        QVariantMap dictionaryRepresentation() const;
        // The pad filter's colour text "0xRRGGBB" (each component times 255,
        // truncated).
        QString hexString() const;

        bool operator==(const Color&) const = default;

    private:
        double m_r = 0;
        double m_g = 0;
        double m_b = 0;
    };

    // How a source frame is fitted to the target size. Listed in pickers with
    // its labels; identified by its integer raw value.
    class ScaleOptions final
    {
    public:
        enum Value : qint64 {
            scaleDownToFit = 0,     // fit into the box, never enlarging a smaller source
            scaleUpOrDownToFit = 1, // fit into the box, enlarging when needed
            fixed = 2,              // the output is the target size
            fixedWithLetterBox = 3, // the target size, padded with the letter-box colour
        };

        constexpr ScaleOptions(Value value = scaleDownToFit) : m_value(value) {}
        constexpr operator Value() const { return m_value; }

        static QList<ScaleOptions> allCases();
        // The case for 0 to 3, else nothing.
        static std::optional<ScaleOptions> fromRawValue(qint64 rawValue);
        constexpr qint64 rawValue() const { return qint64(m_value); }
        constexpr qint64 id() const { return rawValue(); }
        // The user-facing name, from the kit's string tables.
        QString label() const;
        constexpr bool isPrivate() const { return false; }

    private:
        Value m_value;
    };

    ResolutionScaling() = default;
    ResolutionScaling(qint64 width, qint64 height, ScaleOptions scaleOptions, Color letterBoxColor = Color::black())
        : m_width(width), m_height(height), m_letterBoxColor(letterBoxColor), m_scaleOptions(scaleOptions)
    {
    }

    qint64 width() const { return m_width; }
    qint64 height() const { return m_height; }
    const Color& letterBoxColor() const { return m_letterBoxColor; }
    ScaleOptions scaleOptions() const { return m_scaleOptions; }
    void setWidth(qint64 width) { m_width = width; }
    void setHeight(qint64 height) { m_height = height; }
    void setLetterBoxColor(const Color& color) { m_letterBoxColor = color; }
    void setScaleOptions(ScaleOptions options) { m_scaleOptions = options; }

    Resolution resolution() const { return {m_width, m_height}; }
    bool isEmpty() const { return m_width == 0 && m_height == 0; }
    // The target size; 0 by 0 means no limit.
    Resolution resolutionRestriction() const;
    // The output size for a source frame under the fitting rule.
    Resolution resolution(const Resolution& source) const;

    // "ZQWidth", "ZQHeight", "ZQLetterBoxColor" and "ZQScaleOptions".
    QVariantMap dictionaryRepresentation() const;

    bool operator==(const ResolutionScaling&) const = default;

private:
    qint64 m_width = 0;
    qint64 m_height = 0;
    Color m_letterBoxColor;
    ScaleOptions m_scaleOptions;
};

size_t qHash(const ResolutionScaling::Color& color, size_t seed = 0);
size_t qHash(const ResolutionScaling& scaling, size_t seed = 0);
