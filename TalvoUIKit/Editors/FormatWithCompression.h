#pragma once

#include "TalvoKit/Formats/Format.h"

#include "HVCoreUI/Bindings/Binding.h"

#include <QPointer>

#include <concepts>

// A still-image format with a compression percentage (JPEG, HEIC, WebP),
// seen through that one setting. Holds the format weakly: once it is gone,
// reads give 0 and writes are dropped.
class FormatWithCompression final
{
public:
    template<typename F>
        requires std::derived_from<F, Format> && requires(F& format) {
            { format.compression() } -> std::convertible_to<int>;
            format.setCompression(0);
        }
    FormatWithCompression(F& format)
        : m_format(&format), m_compression(HV::Binding<int>::property(&format, &F::compression, &F::setCompression))
    {
    }

    Format* format() const { return m_format; }
    int compression() const { return m_compression.get(); }
    void setCompression(int compression) const { m_compression.set(compression); }
    // The compression as a binding of the editors' whole-number controls.
    HV::Binding<qint64> compressionBinding() const { return HV::Bindings::convert<qint64>(m_compression); }

private:
    QPointer<Format> m_format;
    HV::Binding<int> m_compression;
};
