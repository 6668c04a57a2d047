#pragma once

#include <QHashFunctions>
#include <QImage>

#include <optional>

// What an editor's preview shows: a picture being made (with the one shown
// before, when there was one, kept on screen meanwhile), a picture made, or
// a failure. Two states are equal when their kinds are and they carry the
// same image object (`QImage::cacheKey()`, which copies of one image share);
// equal states hash alike.
class ImageDisplayState final
{
public:
    enum class Kind { loading = 0, loaded = 1, error = 2 };

    // Loading, without a previous picture.
    ImageDisplayState() = default;

    static ImageDisplayState loading(std::optional<QImage> previous = std::nullopt);
    static ImageDisplayState loaded(QImage image);
    static ImageDisplayState error();

    Kind kind() const { return m_kind; }
    // The picture of `loaded`, or the previous one of `loading`; none for
    // `error` and for `loading` without one.
    const std::optional<QImage>& image() const { return m_image; }

    bool operator==(const ImageDisplayState& other) const;

private:
    ImageDisplayState(Kind kind, std::optional<QImage> image) : m_kind(kind), m_image(std::move(image)) {}

    Kind m_kind = Kind::loading;
    std::optional<QImage> m_image;
};

size_t qHash(const ImageDisplayState& state, size_t seed = 0) noexcept;
