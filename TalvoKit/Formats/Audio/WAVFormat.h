/*
 * Holds the three flags that, together with the sample size from LosslessAudioFormat, select the
 * PCM encoder for a WAV file. ValueType is not stored: it is a view of the floating-point flag,
 * read by valueType() and written by setValueType(). Each setter goes through assign(), so
 * observers hear only of real changes.
 */
#pragma once

#include "TalvoKit/Formats/Audio/LosslessAudioFormat.h"

// PCM in a WAV file: integers (signed or unsigned) or floating point, little-
// endian unless told otherwise.
class WAVFormat final : public LosslessAudioFormat
{
    Q_OBJECT

public:
    enum class ValueType { integer = 0, floatingPoint = 1 };

    static QString identifier() { return QStringLiteral("com.halvard.wav"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("WAV"); }
    QString codec(const AudioArgumentsContext& context) const override;
    QList<int> supportedSampleBits() const override
    {
        // The list follows the current flag, so it has to be asked for again after the value type
        // changes.
        return m_usesFloatingPoint ? QList<int>{8, 16, 24, 32, 64} : QList<int>{8, 16, 24, 32};
    }
    QList<int> supportedFrequencies() const override { return frequencyListC(); }

    bool usesBigEndian() const { return m_usesBigEndian; }
    void setUsesBigEndian(bool bigEndian) { assign(m_usesBigEndian, bigEndian); }
    bool usesFloatingPoint() const { return m_usesFloatingPoint; }
    // Changes the flag alone; setValueType() also adjusts the sample size.
    void setUsesFloatingPoint(bool floatingPoint) { assign(m_usesFloatingPoint, floatingPoint); }
    bool usesUnsignedIntegers() const { return m_usesUnsignedIntegers; }
    void setUsesUnsignedIntegers(bool unsignedIntegers) { assign(m_usesUnsignedIntegers, unsignedIntegers); }

    ValueType valueType() const { return m_usesFloatingPoint ? ValueType::floatingPoint : ValueType::integer; }
    // Switching to integers leaves at most 32 bits.
    void setValueType(ValueType type);

    PersistedDictionary dictionaryRepresentation() const override;
    void load(const PersistedDictionary& dictionary) override;

private:
    bool m_usesBigEndian = false;
    bool m_usesFloatingPoint = false;
    bool m_usesUnsignedIntegers = false;
};

// The numbers repeat those of the enum, so a new enumerator needs its row here as well.
TALVO_KIT_ENUM(WAVFormat::ValueType, int, {integer, 0, "Integer"}, {floatingPoint, 1, "Floating Point"});
