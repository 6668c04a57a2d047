#pragma once

#include "TalvoKit/Arguments/AudioFilesArgumentBuilder.h"
#include "TalvoKit/Media/PictureFile.h"

namespace AudioToVideoArguments {

// The picture's path for FFmpeg: a HEIC or HEIF picture (any case of the
// extension) becomes a temporary PNG through libvips, every other picture
// is read as it is. Throws ArgumentBuilderError "Failed to convert HEIC into
// intermidiary file." when the picture cannot be read or the PNG written.
QString picturePath(const PictureFile& picture);

// The frame: the picture's size fitted into 4096 × 2048 without scaling up,
// made even.
Resolution frameSize(const Resolution& picture);

struct Inputs final
{
    QString picturePath;
    const AudioFile* audio = nullptr;
    Resolution frame;
    bool lowPowerMode = false;
    bool hasLibx264 = true;
    qint64 bitrate = 0;
    // Where FFmpeg reads the audio file; its own path when empty.
    QString audioPath;
};

// The whole command line. Throws codecUnavailable("libx264") without it.
QStringList arguments(const Inputs& inputs, const QString& destination);

ArgumentBuilderError mismatchedFilesError();

} // namespace AudioToVideoArguments

// A picture shown for the whole length of an audio file, at one frame per
// second. The picture and the audio are the first file and the preset's
// file() in either order; `PresetType` offers file() and bitrate().
template<typename PresetType>
class AudioToVideoArgumentBuilder final : public ArgumentBuilderBase<MediaFile, PresetType>
{
    using Base = ArgumentBuilderBase<MediaFile, PresetType>;

public:
    using Base::Base;

    QCoro::Task<QStringList> buildArguments() override
    {
        if (this->files().isEmpty())
            throw AudioToVideoArguments::mismatchedFilesError();
        const std::shared_ptr<MediaFile> first = this->files().first();
        const std::shared_ptr<MediaFile> other = this->preset().file();
        auto picture = std::dynamic_pointer_cast<PictureFile>(first);
        auto audio = std::dynamic_pointer_cast<AudioFile>(first);
        if (!picture)
            picture = std::dynamic_pointer_cast<PictureFile>(other);
        if (!audio)
            audio = std::dynamic_pointer_cast<AudioFile>(other);
        if (!picture || !audio || audio->audioTracks().isEmpty())
            throw AudioToVideoArguments::mismatchedFilesError();
        AudioToVideoArguments::Inputs inputs;
        inputs.lowPowerMode = AudioArguments::lowPowerMode();
        inputs.picturePath = AudioToVideoArguments::picturePath(*picture);
        // A picture FFmpeg reads itself is read through its held path.
        if (inputs.picturePath == picture->url().toLocalFile())
            inputs.picturePath = this->sourcePath(*picture);
        inputs.audio = audio.get();
        inputs.audioPath = this->sourcePath(*audio);
        inputs.frame = AudioToVideoArguments::frameSize(picture->resolution());
        inputs.bitrate = this->preset().bitrate();
        auto checking = EncoderRegistry::isEncoderAvailable(QStringLiteral("libx264"));
        inputs.hasLibx264 = co_await checking;
        co_return AudioToVideoArguments::arguments(inputs, this->destinationURL().toLocalFile());
    }

    ArgumentsInitiable conversionType() const override { return ArgumentsInitiable::ffmpegTask(); }
};
