/*
 * Translates between a WAV format's separate settings and one entry of a fixed list: of() finds
 * the entry for the settings, and applyTo() writes an entry back.
 */
#include "TalvoUIKit/Editors/WAVFormat+AllowedFormat.h"

const QList<WAVAllowedFormat>& WAVAllowedFormat::all()
{
    static const QList<WAVAllowedFormat> formats{
        {QStringLiteral("8-bit"), 8, false, false},
        {QStringLiteral("16-bit"), 16, true, false},
        {QStringLiteral("24-bit"), 24, true, false},
        {QStringLiteral("32-bit"), 32, true, false},
        {QStringLiteral("64-bit"), 64, true, false},
        {QStringLiteral("32-bit Floating Point"), 32, false, true},
        {QStringLiteral("64-bit Floating Point"), 64, false, true},
    };
    return formats;
}

WAVAllowedFormat WAVAllowedFormat::of(const WAVFormat& format)
{
    for (const WAVAllowedFormat& entry : all()) {
        // One side stores signed and the other unsigned, so "!=" means that they agree.
        // Floating-point entries are not signed and thus match only while usesUnsignedIntegers()
        // is true, as applyTo() leaves it.
        if (entry.m_isFloat == format.usesFloatingPoint() && entry.m_isSigned != format.usesUnsignedIntegers()
            && entry.m_bits == format.sampleBits() && !format.usesBigEndian())
            return entry;
    }
    return {QStringLiteral("16-bit"), 16, true, false};
}

void WAVAllowedFormat::applyTo(WAVFormat& format) const
{
    format.setUsesFloatingPoint(m_isFloat);
    format.setSampleBits(m_bits);
    format.setUsesUnsignedIntegers(!m_isSigned);
    format.setUsesBigEndian(false);
}
