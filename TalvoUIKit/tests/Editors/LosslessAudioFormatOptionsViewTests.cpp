#include "TalvoUIKit/Editors/LosslessAudioFormatOptionsView.h"

#include "TalvoUIKit/Editors/AudioChannelSelectionView.h"
#include "TalvoUIKit/Editors/AudioFrequencySelectionView.h"
#include "TalvoUIKit/Editors/AudioSampleBitsSelectionView.h"

#include "TalvoKit/Formats/Audio/FLACFormat.h"

#include "HVCoreUI/tests/support/Screenshots.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A lossless format of the tests with the lists it is given.
class ListedFormat final : public LosslessAudioFormat
{
public:
    // Either list may be empty, which is how a case says that the format offers no choice of that
    // kind.
    ListedFormat(QList<int> frequencies, QList<int> sampleBits)
        : m_frequencies(std::move(frequencies)), m_sampleBits(std::move(sampleBits))
    {
    }
    QString formatIdentifier() const override { return QStringLiteral("com.halvard.test.listed"); }
    QString name() const override { return QStringLiteral("Listed"); }
    QString codec(const AudioArgumentsContext&) const override { return QStringLiteral("pcm_s16le"); }
    QList<int> supportedFrequencies() const override { return m_frequencies; }
    QList<int> supportedSampleBits() const override { return m_sampleBits; }

private:
    QList<int> m_frequencies;
    QList<int> m_sampleBits;
};

} // namespace

// The channel row always; the rate and size rows only where the format
// lists values.
TEST(LosslessAudioFormatOptionsView, ShowsTheRowsTheFormatHasValuesFor)
{
    const struct
    {
        std::shared_ptr<LosslessAudioFormat> format;
        bool frequency;
        bool sampleBits;
    } cases[] = {
        {std::make_shared<FLACFormat>(), true, true},
        {std::make_shared<ListedFormat>(QList<int>{}, QList<int>{}), false, false},
        {std::make_shared<ListedFormat>(QList<int>{}, QList<int>{16, 24}), false, true},
        {std::make_shared<ListedFormat>(QList<int>{44100}, QList<int>{}), true, false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.format->name().toStdString());
        LosslessAudioFormatOptionsView view(*entry.format);
        EXPECT_TRUE(view.channels());
        // A missing row shows as a null accessor: the case with {} and {16, 24} expects no
        // frequency row but a sample size row.
        EXPECT_EQ(view.frequency() != nullptr, entry.frequency);
        EXPECT_EQ(view.sampleBits() != nullptr, entry.sampleBits);
        // Only the FLAC case has both flags set, so the fixed screenshot name is used once.
        if (entry.frequency && entry.sampleBits) {
            view.resize(360, view.sizeHint().height());
            HV::Testing::saveScreenshot(&view, QStringLiteral("LosslessAudioFormatOptionsView-FLAC"));
        }
    }
}
