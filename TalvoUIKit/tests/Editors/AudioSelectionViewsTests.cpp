/*
 * Checks the pickers for channels, sample rate, sample size and byte order in both directions: a
 * picked row is read back from the format, and a change made on the format is read back from the
 * pop-up. rows() turns a pop-up into a list of strings, so that one comparison covers texts, order
 * and separators. SwitchableFormat changes what it supports while the pickers are open and emits
 * changed(), upon which they fill their rows again.
 */
#include "TalvoUIKit/Editors/AudioChannelSelectionView.h"
#include "TalvoUIKit/Editors/AudioEncodingSelectionView.h"
#include "TalvoUIKit/Editors/AudioFrequencySelectionView.h"
#include "TalvoUIKit/Editors/AudioSampleBitsSelectionView.h"

#include "EditorTestSupport.h"

#include "TalvoKit/Formats/Audio/FLACFormat.h"
#include "TalvoKit/Formats/Audio/MP3Format.h"
#include "TalvoKit/Formats/Audio/PCMFormat.h"
#include "TalvoKit/Formats/Audio/WAVFormat.h"

#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QComboBox>
#include <QFormLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A format of the tests whose surround support and rates can be switched.
class SwitchableFormat final : public LosslessAudioFormat
{
public:
    QString formatIdentifier() const override { return QStringLiteral("com.halvard.test.switchable"); }
    QString name() const override { return QStringLiteral("Switchable"); }
    QString codec(const AudioArgumentsContext&) const override { return QStringLiteral("pcm_s16le"); }
    // Support and rates are read from the members at each call, so a picker that asks again after
    // change() gets the new answer.
    bool supportsSurroundAudio() const override { return surround; }
    QList<int> supportedFrequencies() const override { return frequencies; }
    // A change of what the format supports is announced as any other.
    void change(bool withSurround, QList<int> withFrequencies)
    {
        // Both members are stored before the signal goes out: a directly connected picker asks for
        // them during the emit and would otherwise rebuild from the old values.
        surround = withSurround;
        frequencies = std::move(withFrequencies);
        Q_EMIT changed();
    }

    // Without surround and without rates the pickers start from their shortest lists, which leaves
    // room for change() to add rows.
    bool surround = false;
    QList<int> frequencies;
};

// Qt marks a combo box separator with the accessible description "separator" and gives it an index
// of its own. It is returned as "-", so a list with one rate reads "Same as Source", "-", "44100
// Hz" for the indexes 0, 1 and 2.
QStringList rows(const OptionPickerRow& row)
{
    QStringList texts;
    QComboBox* box = row.comboBox();
    for (int index = 0; index < box->count(); ++index)
        texts.append(box->itemData(index, Qt::AccessibleDescriptionRole).toString() == QStringLiteral("separator")
                         ? QStringLiteral("-")
                         : box->itemText(index));
    return texts;
}


} // namespace

// The rows follow what the format supports; a choice writes the one
// property; a value outside the rows shows no choice and stays.
TEST(AudioSelectionViews, ChannelsAndRatesFollowTheFormat)
{
    // Declared before the window, the format is destroyed after it.
    SwitchableFormat format;
    QWidget window;
    auto* form = new QFormLayout(&window);
    auto* channels = new AudioChannelSelectionView(format);
    auto* rates = new AudioFrequencySelectionView(format);
    channels->addTo(form);
    rates->addTo(form);
    window.resize(360, window.sizeHint().height());
    window.show();
    EXPECT_EQ(rows(*channels), (QStringList{"As Source", "Mono", "Stereo"}));
    // The separator stays even when no rate follows it.
    EXPECT_EQ(rows(*rates), (QStringList{"Same as Source", "-"}));
    EXPECT_EQ(channels->comboBox()->currentText(), QStringLiteral("As Source"));

    format.change(true, {44100, 48000});
    EXPECT_EQ(rows(*channels), (QStringList{"As Source", "Mono", "Stereo", "Surround"}));
    EXPECT_EQ(rows(*rates), (QStringList{"Same as Source", "-", "44100 Hz", "48000 Hz"}));
    EditorTesting::pickInPopUp(channels->comboBox(), QStringLiteral("Surround"));
    EXPECT_EQ(format.channels(), AudioFormat::Channels::surround);
    EditorTesting::pickInPopUp(rates->comboBox(), QStringLiteral("48000 Hz"));
    EXPECT_EQ(format.frequency(), std::optional<int>(48000));
    HV::Testing::saveScreenshot(&window, QStringLiteral("AudioSelectionViews-channels-rates"));
    // The first row stands for an empty optional, not for a rate of its own.
    EditorTesting::pickInPopUp(rates->comboBox(), QStringLiteral("Same as Source"));
    EXPECT_EQ(format.frequency(), std::nullopt);

    // Surround no longer offered: no choice shows, the value stays.
    format.change(false, {44100});
    // An index of -1 is the combo box's state without a selection. The format still says surround,
    // although the rows now end at "Stereo".
    EXPECT_EQ(channels->comboBox()->currentIndex(), -1);
    EXPECT_EQ(format.channels(), AudioFormat::Channels::surround);
    // The setter does not check the value against the supported rates: only 44100 is offered, yet
    // 22050 is stored.
    format.setFrequency(22050);
    EXPECT_EQ(rates->comboBox()->currentIndex(), -1);
    EXPECT_EQ(format.frequency(), std::optional<int>(22050));

    MP3Format mp3;
    AudioFrequencySelectionView mp3Rates(mp3);
    // The picker needs neither a form nor a visible window for this, as rows() reads only the
    // combo box's items.
    EXPECT_EQ(rows(mp3Rates), (QStringList{"Same as Source", "-", "16000 Hz", "22050 Hz", "32000 Hz", "44100 Hz", "48000 Hz"}));
}

// Sample sizes read "24-bit"; the byte order of PCM and WAV is big or
// little endian.
TEST(AudioSelectionViews, SampleBitsAndByteOrder)
{
    FLACFormat flac;
    // Set before the picker exists, so the first check of "24-bit" covers reading the value at
    // construction.
    flac.setSampleBits(24);
    PCMFormat pcm;
    WAVFormat wav;
    // WAV starts as big endian so that the later pick of "Little Endian" is a real change.
    wav.setUsesBigEndian(true);
    QWidget window;
    auto* form = new QFormLayout(&window);
    auto* bits = new AudioSampleBitsSelectionView(flac);
    // One adapter type lets the same picker serve PCM and WAV. The adapter passed here is a
    // temporary, yet later picks still reach the format behind it.
    auto* pcmOrder = new AudioEncodingSelectionView(LosslessAudioFormatWithEncoding(pcm));
    auto* wavOrder = new AudioEncodingSelectionView(LosslessAudioFormatWithEncoding(wav));
    // The element type is spelled out because the pointers are of different classes and a plain
    // braced list could not deduce a common one.
    for (OptionPickerRow* row : std::initializer_list<OptionPickerRow*>{bits, pcmOrder, wavOrder})
        row->addTo(form);
    window.resize(360, window.sizeHint().height());
    window.show();
    EXPECT_EQ(rows(*bits), (QStringList{"16-bit", "24-bit", "32-bit"}));
    EXPECT_EQ(bits->comboBox()->currentText(), QStringLiteral("24-bit"));
    EditorTesting::pickInPopUp(bits->comboBox(), QStringLiteral("32-bit"));
    EXPECT_EQ(flac.sampleBits(), 32);

    EXPECT_EQ(rows(*pcmOrder), (QStringList{"Big Endian", "Little Endian"}));
    EXPECT_EQ(pcmOrder->comboBox()->currentText(), QStringLiteral("Big Endian"));
    EditorTesting::pickInPopUp(pcmOrder->comboBox(), QStringLiteral("Little Endian"));
    EXPECT_FALSE(pcm.usesBigEndian());
    EditorTesting::pickInPopUp(wavOrder->comboBox(), QStringLiteral("Little Endian"));
    EXPECT_FALSE(wav.usesBigEndian());
    // This is the way back: a change on the format, not a pick, moves the selection in the open
    // picker.
    wav.setUsesBigEndian(true);
    EXPECT_EQ(wavOrder->comboBox()->currentText(), QStringLiteral("Big Endian"));
    HV::Testing::saveScreenshot(&window, QStringLiteral("AudioSelectionViews-bits-order"));
}
