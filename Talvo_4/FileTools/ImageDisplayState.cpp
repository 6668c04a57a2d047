/*
 * Builds the three preview states and compares them by kind and image key, without looking at
 * pixels, so two separate decodes of one file count as different.
 */
#include "Talvo_4/FileTools/ImageDisplayState.h"

ImageDisplayState ImageDisplayState::loading(std::optional<QImage> previous)
{
    return {Kind::loading, std::move(previous)};
}

ImageDisplayState ImageDisplayState::loaded(QImage image)
{
    return {Kind::loaded, std::move(image)};
}

ImageDisplayState ImageDisplayState::error()
{
    return {Kind::error, std::nullopt};
}

bool ImageDisplayState::operator==(const ImageDisplayState& other) const
{
    if (m_kind != other.m_kind || m_image.has_value() != other.m_image.has_value())
        return false;
    return !m_image || m_image->cacheKey() == other.m_image->cacheKey();
}

size_t qHash(const ImageDisplayState& state, size_t seed) noexcept
{
    // Hashes what operator== compares; a change to one needs the other changed too.
    const std::optional<QImage>& image = state.image();
    return qHashMulti(seed, int(state.kind()), image.has_value(), image ? image->cacheKey() : qint64(0));
}
