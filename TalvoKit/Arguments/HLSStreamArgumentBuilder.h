#pragma once

#include "TalvoKit/Arguments/OutputFolder.h"
#include "TalvoKit/Arguments/VideoFilesArgumentBuilder.h"

namespace HLSStreamArguments {

// What the builder needs of one rendition.
struct Rendition final
{
    QString fileName;
    Resolution resolution;
    qint64 bitrate = 0;
    qint64 audioBitrate = 0;
};

// The package of one source: the output arguments of each rendition that is
// not taller than the source, and the master playlist's text.
struct Package final
{
    QStringList outputArguments;
    QString masterPlaylist;
    // The renditions encoded, with their even output frames.
    QList<std::pair<Rendition, Resolution>> encoded;
};

Package package(const Resolution& source, const QList<Rendition>& renditions, const QString& folder);

// The error of a source smaller than every rendition.
ArgumentBuilderError noRenditionError();

// Prepares the folder (the reserved empty file or an earlier package goes,
// anything else fails), makes each rendition's folder and writes
// "master.m3u8" (a failure to write is logged).
void writePackage(const QString& folder, const Package& package);

} // namespace HLSStreamArguments

// An HLS package of the first file in the destination folder. `PresetType`
// offers renditions(), a list of objects with fileName(), resolution(),
// bitrate() and audioBitrate(). Fails when the source is smaller than every
// rendition.
template<typename File, typename PresetType>
class HLSStreamArgumentBuilder final : public VideoFilesArgumentBuilder<File, PresetType>
{
    using Base = VideoFilesArgumentBuilder<File, PresetType>;

public:
    using Base::Base;

    QCoro::Task<QStringList> buildArguments() override
    {
        const File& file = *this->files().first();
        QList<HLSStreamArguments::Rendition> renditions;
        for (const auto& rendition : this->preset().renditions())
            renditions.append({rendition->fileName(), rendition->resolution(), rendition->bitrate(),
                               rendition->audioBitrate()});
        const QString folder = this->destinationURL().toLocalFile();
        const HLSStreamArguments::Package package =
            HLSStreamArguments::package(file.selectedVideoTrack().resolution(), renditions, folder);
        if (package.encoded.isEmpty())
            throw HLSStreamArguments::noRenditionError();
        QStringList arguments{QStringLiteral("-y")};
        if (AudioArguments::lowPowerMode())
            arguments << QStringLiteral("-threads") << QStringLiteral("1");
        arguments << QStringLiteral("-i") << this->sourcePath(file);
        HLSStreamArguments::writePackage(folder, package);
        co_return arguments + package.outputArguments;
    }
};
