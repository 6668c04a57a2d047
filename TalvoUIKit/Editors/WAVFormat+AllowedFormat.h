#pragma once

#include "TalvoKit/Formats/Audio/WAVFormat.h"

#include <QList>
#include <QString>

// The sample formats the WAV editor offers, each a size, signedness and
// integer or floating point, always little-endian.
class WAVAllowedFormat final
{
public:
    WAVAllowedFormat(QString label, int bits, bool isSigned, bool isFloat)
        : m_label(std::move(label)), m_bits(bits), m_isSigned(isSigned), m_isFloat(isFloat)
    {
    }

    // "8-bit" (unsigned), "16-bit" to "64-bit" (signed), "32-bit Floating
    // Point" and "64-bit Floating Point", in picker order.
    static const QList<WAVAllowedFormat>& all();

    // The first entry the format's settings match (little-endian only); the
    // 16-bit entry when none does.
    static WAVAllowedFormat of(const WAVFormat& format);
    // Sets the format to the entry: floating point, sample bits, unsigned
    // integers (for unsigned and floating-point entries) and little-endian.
    void applyTo(WAVFormat& format) const;

    // Shown as it stands (no look-up in string tables); also the identity.
    QString label() const { return m_label; }
    QString id() const { return m_label; }
    int bits() const { return m_bits; }
    bool isSigned() const { return m_isSigned; }
    bool isFloat() const { return m_isFloat; }

    bool operator==(const WAVAllowedFormat&) const = default;

private:
    QString m_label;
    int m_bits;
    bool m_isSigned;
    bool m_isFloat;
};
