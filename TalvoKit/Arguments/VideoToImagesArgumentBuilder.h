#pragma once

#include "TalvoKit/Arguments/OutputFolder.h"
#include "TalvoKit/Arguments/VideoFilesArgumentBuilder.h"

// Frames of the first file into the destination folder: "00001.jpeg" and
// on. `PresetType` offers framerate() (seconds between images, 0 for every
// frame) and imageExtension(). The folder is prepared first: the reserved
// empty file or an earlier export goes, anything else fails the build.
template<typename File, typename PresetType>
class VideoToImagesArgumentBuilder final : public VideoFilesArgumentBuilder<File, PresetType>
{
    using Base = VideoFilesArgumentBuilder<File, PresetType>;

public:
    using Base::Base;

    QCoro::Task<QStringList> buildArguments() override
    {
        const File& file = *this->files().first();
        const QString folder = this->destinationURL().toLocalFile();
        OutputFolder::prepare(folder, &OutputFolder::isFrameImage);
        QStringList arguments = this->inputArguments(file);
        arguments << QStringLiteral("-vf") << QStringLiteral("setpts=N/FR/TB");
        const qint64 seconds = this->preset().framerate();
        if (seconds != 0)
            arguments << QStringLiteral("-r") << QStringLiteral("1/") + QString::number(seconds);
        else
            arguments << QStringLiteral("-vsync") << QStringLiteral("passthrough");
        arguments << FFmpegText::escapedPatternPath(folder) + QStringLiteral("/%05d.") + this->preset().imageExtension();
        co_return arguments;
    }
};
