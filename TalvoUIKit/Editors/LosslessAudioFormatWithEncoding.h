#pragma once

#include "TalvoKit/Formats/Audio/LosslessAudioFormat.h"

#include "HVCoreUI/Bindings/Binding.h"

#include <QPointer>

#include <concepts>

// A lossless audio format with a byte order of its samples (raw PCM, WAV),
// seen through that one setting: true for big-endian. Holds the format
// weakly: once it is gone, reads give false and writes are dropped.
class LosslessAudioFormatWithEncoding final
{
public:
    template<typename F>
        requires std::derived_from<F, LosslessAudioFormat> && requires(F& format) {
            { format.usesBigEndian() } -> std::convertible_to<bool>;
            format.setUsesBigEndian(true);
        }
    LosslessAudioFormatWithEncoding(F& format)
        : m_format(&format), m_usesBigEndian(HV::Binding<bool>::property(&format, &F::usesBigEndian, &F::setUsesBigEndian))
    {
    }

    LosslessAudioFormat* format() const { return m_format; }
    const HV::Binding<bool>& usesBigEndian() const { return m_usesBigEndian; }

private:
    QPointer<LosslessAudioFormat> m_format;
    HV::Binding<bool> m_usesBigEndian;
};
