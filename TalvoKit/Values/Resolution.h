#pragma once

#include <QHashFunctions>
#include <QSizeF>
#include <QVariantMap>

#include <limits>

// The frame size of a video or picture in pixels.
class Resolution final
{
public:
    constexpr Resolution() = default;
    constexpr Resolution(qint64 width, qint64 height) : m_height(height), m_width(width) {}

    // Each component rounded down; a component that is not finite or does
    // not fit the signed 64-bit range gives 0.
    static Resolution fromSize(const QSizeF& size);

    static constexpr Resolution zero() { return {0, 0}; }
    // Stands for "no limit" wherever a restriction is expected.
    static constexpr Resolution resolutionWithoutLimits()
    {
        return {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()};
    }

    constexpr qint64 width() const { return m_width; }
    constexpr qint64 height() const { return m_height; }
    constexpr bool isEmpty() const { return m_width == 0 && m_height == 0; }
    QSizeF size() const { return QSizeF(double(m_width), double(m_height)); }

    // Strictly smaller in both dimensions (an equal size does not fit).
    constexpr bool fits(const Resolution& box) const { return m_width < box.m_width && m_height < box.m_height; }
    // The largest size of the same aspect that fits the box, rounded down.
    // Without scaling up, a source smaller than the box in both dimensions
    // stays as it is. A box or a source with a zero side gives the source.
    Resolution fitting(const Resolution& box, bool scalesUp) const;
    // Each side taken down to a multiple: 1 keeps the size, 2 clears the
    // lowest bit, others subtract the remainder. A multiple of 0 or below
    // keeps the size.
    Resolution ensuringDimensions(qint64 multiple) const;
    Resolution ensuringEvenDimensions() const { return ensuringDimensions(2); }

    // Each side times the factor, truncated toward zero; results beyond the
    // signed 64-bit range saturate, NaN gives 0.
    Resolution operator*(double factor) const;
    Resolution& operator*=(double factor) { return *this = *this * factor; }
    // Exact products; an overflow saturates at the end of the range.
    Resolution operator*(qint64 factor) const;
    Resolution& operator*=(qint64 factor) { return *this = *this * factor; }

    constexpr bool operator==(const Resolution&) const = default;
    // True when both components of the size are integral and equal.
    friend bool operator==(const Resolution& resolution, const QSizeF& size);

    // The coded form: {"height": integer, "width": integer}.
    QVariantMap encoded() const;
    // Throws CodingError when a key is missing or holds no integer.
    static Resolution decoded(const QVariantMap& container);

private:
    qint64 m_height = 0;
    qint64 m_width = 0;
};

inline size_t qHash(const Resolution& resolution, size_t seed = 0)
{
    return qHashMulti(seed, resolution.height(), resolution.width());
}
