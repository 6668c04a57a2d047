/*
 * Checks how a colour replacement is turned into a dictionary and read back, and how single
 * colours become 8-bit RGBA channels and hexadecimal text. The standard value gives a good
 * dictionary, and the refusal cases are copies of it with one entry changed. The closing loop
 * joins both halves: text read by fromDictionary has to come out of hexValue unchanged.
 */
#include "TalvoKit/Values/ImageColorReplacement.h"
#include "TalvoKit/Values/ImagePayloadKeys.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

TEST(ImageColorReplacement, StandardDictionaryFormReadsBack)
{
    const ImageColorReplacement standard = ImageColorReplacement::standard();
    const QVariantMap dictionary = standard.dictionaryRepresentation();
    EXPECT_EQ(dictionary,
              (QVariantMap{{QStringLiteral("ColorReplacementSource"), QStringLiteral("00FF00FF")},
                           {QStringLiteral("ColorReplacementTarget"), QStringLiteral("000000FF")},
                           {QStringLiteral("ColorReplacementTolerance"), 20}}));
    const std::optional<ImageColorReplacement> reread = ImageColorReplacement::fromDictionary(dictionary);
    ASSERT_TRUE(reread.has_value());
    EXPECT_EQ(hexValue(reread->sourceColor), QStringLiteral("00FF00FF"));
    EXPECT_EQ(hexValue(reread->targetColor), QStringLiteral("000000FF"));
    EXPECT_EQ(reread->tolerance, 20);
    EXPECT_EQ(qHash(*reread), qHash(ImageColorReplacement{reread->sourceColor, reread->targetColor, 20}));

    // Through the helper payload's JSON, as the helper reads it.
    const QVariantMap payload
        = QJsonDocument::fromJson(QJsonDocument::fromVariant(dictionary).toJson()).toVariant().toMap();
    // JSON does not keep QVariant's int type, so the tolerance comes back as another numeric type;
    // a reader that insisted on int would refuse it here.
    EXPECT_TRUE(ImageColorReplacement::fromDictionary(payload).has_value());
}

TEST(ImageColorReplacement, BadDictionariesGiveNone)
{
    const QVariantMap good = ImageColorReplacement::standard().dictionaryRepresentation();
    // Changes one key of a good copy, so that a case can fail for one reason only. An invalid
    // QVariant, written {} in the table, removes the key.
    const auto changed = [&](const char* key, const QVariant& value) {
        QVariantMap dictionary = good;
        if (value.isValid())
            dictionary.insert(QString::fromUtf8(key), value);
        else
            dictionary.remove(QString::fromUtf8(key));
        return dictionary;
    };
    // 0x00FF00FF has the digits of the valid source text, so only its type can get it refused.
    const struct
    {
        const char* label;
        QVariantMap dictionary;
    } cases[] = {
        {"no tolerance", changed("ColorReplacementTolerance", {})},
        {"text tolerance", changed("ColorReplacementTolerance", QStringLiteral("20"))},
        {"real tolerance", changed("ColorReplacementTolerance", 20.5)},
        {"no source", changed("ColorReplacementSource", {})},
        {"source no colour", changed("ColorReplacementSource", QStringLiteral("GGGGGG"))},
        {"source a number", changed("ColorReplacementSource", 0x00FF00FF)},
        {"target no colour", changed("ColorReplacementTarget", QStringLiteral("##000000"))},
    };
    for (const auto& testCase : cases)
        EXPECT_FALSE(ImageColorReplacement::fromDictionary(testCase.dictionary).has_value()) << testCase.label;
}

TEST(ImagePayloadKeys, ColoursAsChannelsAndHexadecimalText)
{
    // Channels are cut, not rounded: 0.5 × 255 = 127.5 gives 127, or 7F. Half black in CMYK leaves
    // 0.5 for each of red, green and blue, with alpha still 255. An invalid colour comes out fully
    // transparent, not as opaque black.
    const struct
    {
        const char* label;
        QColor color;
        RGBA channels;
        const char* hex;
    } cases[] = {
        {"opaque green", QColor(Qt::green), {0, 255, 0, 255}, "00FF00FF"},
        {"halves truncate", QColor::fromRgbF(0.5F, 0.5F, 0.5F, 0.5F), {127, 127, 127, 127}, "7F7F7F7F"},
        {"grey converted to RGB", QColor::fromCmykF(0.0F, 0.0F, 0.0F, 0.5F), {127, 127, 127, 255}, "7F7F7FFF"},
        {"hue form converted", QColor::fromHsv(0, 255, 255), {255, 0, 0, 255}, "FF0000FF"},
        {"beyond sRGB clamped", QColor::fromRgbF(1.5F, -0.25F, 0.0F), {255, 0, 0, 255}, "FF0000FF"},
        {"no colour", QColor(), {0, 0, 0, 0}, "00000000"},
        {"translucent text colour", QColor(18, 52, 86, 128), {18, 52, 86, 128}, "12345680"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        EXPECT_EQ(getRGBA(testCase.color), testCase.channels);
        EXPECT_EQ(hexValue(testCase.color), QString::fromUtf8(testCase.hex));
    }
    // Every two-digit value reads back to itself.
    for (int value = 0; value < 256; ++value) {
        // Green runs against red, so swapped channels would show: 18 gives 12ED1212. Because
        // channels are cut, one read back slightly below its step would print one too low.
        const QString hex = QString::asprintf("%02X%02X%02X%02X", value, 255 - value, value, value);
        EXPECT_EQ(hexValue(ImageColorReplacement::fromDictionary({{QStringLiteral("ColorReplacementSource"), hex},
                                                                  {QStringLiteral("ColorReplacementTarget"), hex},
                                                                  {QStringLiteral("ColorReplacementTolerance"), 1}})
                               ->sourceColor),
                  hex);
    }
}
