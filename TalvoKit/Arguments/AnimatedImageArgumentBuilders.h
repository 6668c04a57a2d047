#pragma once

#include "TalvoKit/Arguments/VideoFilesArgumentBuilder.h"

// The builders of the animated-picture presets that FFmpeg writes. Templates
// over the preset type (and the preset's animation format), set up by
// ArgumentBuilders::install().

// APNG: a command line of its own for the first file. Fails with the
// builder's size error when the output has no size (a copied video stream,
// a size that is not positive).
template<typename File, typename PresetType>
class APNGArgumentBuilder final : public VideoFilesArgumentBuilder<File, PresetType>
{
    using Base = VideoFilesArgumentBuilder<File, PresetType>;

public:
    using Base::Base;

    QCoro::Task<QStringList> buildArguments() override
    {
        const File& file = *this->files().first();
        const std::optional<Resolution> size = this->outputResolution(file, false);
        if (!size)
            throw VideoArguments::noOutputSizeError();
        QStringList arguments{QStringLiteral("-y")};
        if (AudioArguments::lowPowerMode())
            arguments << QStringLiteral("-threads") << QStringLiteral("1");
        arguments += this->inputArguments(file);
        if (const std::optional<QString> hold = Base::lastFrameHoldFilter(file))
            arguments << QStringLiteral("-vf") << *hold;
        arguments << QStringLiteral("-s") << QStringLiteral("%1x%2").arg(size->width()).arg(size->height())
                  << QStringLiteral("-aspect") << QStringLiteral("%1:%2").arg(size->width()).arg(size->height());
        if (const std::optional<TimeRange>& range = file.timeRange())
            arguments += range->formatted().arguments();
        arguments << QStringLiteral("-c:v") << QStringLiteral("apng") << QStringLiteral("-an") << QStringLiteral("-sn")
                  << QStringLiteral("-f") << QStringLiteral("apng") << this->destinationURL().toLocalFile();
        co_return arguments;
    }
};

namespace AnimatedImageArguments {

// "-lossless" "1" "-pix_fmt" "bgra" when every input's pixel format has
// alpha ("argb", "bgra", "rgba", "yuva"), else "-pix_fmt" "bgr24".
QStringList pixelFormatArguments(const VideoArgumentsContext& context);
// No "-loop" for −1, else "-loop" and the count.
QStringList loopArguments(qint64 loopCount);

} // namespace AnimatedImageArguments

// Animated AVIF and WebP: the video builder's command line with the
// animation's pixel format and loop count, and never any audio. `Animation`
// is the preset's format class, which holds the loop count.
template<typename File, typename PresetType, typename Animation>
class AlphaAnimationArgumentBuilder final : public VideoFilesArgumentBuilder<File, PresetType>
{
    using Base = VideoFilesArgumentBuilder<File, PresetType>;

public:
    using Base::Base;

    QStringList pixelFormatArguments(const VideoArgumentsContext& context) override
    {
        return AnimatedImageArguments::pixelFormatArguments(context);
    }

    QCoro::Task<QStringList> videoCodecArguments(VideoArgumentsContext context) override
    {
        const auto* animation = dynamic_cast<const Animation*>(&this->videoFormat());
        const QStringList loop = AnimatedImageArguments::loopArguments(animation ? animation->loopCount() : 0);
        auto codec = Base::videoCodecArguments(std::move(context));
        QStringList arguments = co_await codec;
        co_return loop + arguments;
    }

    QCoro::Task<QStringList> audioArguments(AudioArgumentsContext) override
    {
        co_return QStringList{QStringLiteral("-an")};
    }
};
