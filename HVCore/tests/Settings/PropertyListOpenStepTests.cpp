#include "HVCore/Settings/PropertyList+OpenStep.h"

#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

// The text form's values: dictionaries, arrays, quoted and unquoted strings
// with their escapes, hexadecimal data, comments and blanks anywhere.
TEST(PropertyListOpenStep, ReadsEveryKindOfValue)
{
    const QByteArray text = "// a preset file\n"
                            "{ ZQPresets = ( { ZQName = \"MP4 \\\"Web\\\"\\n\"; TypeIdentifier = com.halvard.mp4; },\n"
                            "  /* second */ { ZQName = \"Caf\\U00e9\"; Data = <0fa3 C2>; List = (a, \"b c\",); } );\n"
                            "  Empty = (); Nothing = {}; Octal = \"\\101\\102\"; Unicode = \"Grüße\" }";
    const std::optional<QVariant> value = HV::PropertyList::openStepValue(text);
    ASSERT_TRUE(value.has_value());
    const QVariantMap root = value->toMap();
    const QVariantList presets = root.value(QStringLiteral("ZQPresets")).toList();
    ASSERT_EQ(presets.size(), 2);
    EXPECT_EQ(presets.at(0).toMap().value(QStringLiteral("ZQName")), QVariant(QStringLiteral("MP4 \"Web\"\n")));
    EXPECT_EQ(presets.at(0).toMap().value(QStringLiteral("TypeIdentifier")), QVariant(QStringLiteral("com.halvard.mp4")));
    // An unquoted word ends at the backslash: the escape is a quoted
    // string's only.
    EXPECT_FALSE(HV::PropertyList::openStepValue("{ a = Caf\\U00e9; }").has_value());
    EXPECT_EQ(presets.at(1).toMap().value(QStringLiteral("ZQName")), QVariant(QStringLiteral("Café")));
    EXPECT_EQ(presets.at(1).toMap().value(QStringLiteral("Data")), QVariant(QByteArray("\x0f\xa3\xc2")));
    EXPECT_EQ(presets.at(1).toMap().value(QStringLiteral("List")),
              QVariant(QVariantList{QStringLiteral("a"), QStringLiteral("b c")}));
    EXPECT_EQ(root.value(QStringLiteral("Empty")), QVariant(QVariantList()));
    EXPECT_EQ(root.value(QStringLiteral("Nothing")), QVariant(QVariantMap()));
    EXPECT_EQ(root.value(QStringLiteral("Octal")), QVariant(QStringLiteral("AB")));
    EXPECT_EQ(root.value(QStringLiteral("Unicode")), QVariant(QStringLiteral("Grüße")));
    EXPECT_EQ(HV::PropertyList::openStepValue("\"Caf\\U00e9\""), QVariant(QStringLiteral("Café")));
}

// Text that is not of the form, or anything after the root, reads as
// nothing.
TEST(PropertyListOpenStep, RefusesWhatIsNotOfTheForm)
{
    const QList<QByteArray> texts{
        "",
        "{ a = b }",           // accepted: the last entry may go without its semicolon
        "{ a = b; ",           // left open
        "( a, b",              // left open
        "{ a b; }",            // no "="
        "( a b )",             // no comma
        "<0fa>",               // half a byte
        "<0g>",                // no hexadecimal digit
        "\"open",              // string left open
        "{ a = b; } c",        // something after the root
        "/* comment left open",
        "{ = b; }",            // no key
        "<?xml version=\"1.0\"?><plist/>",
    };
    for (qsizetype index = 2; index < texts.size(); ++index)
        EXPECT_FALSE(HV::PropertyList::openStepValue(texts.at(index)).has_value()) << texts.at(index).constData();
    EXPECT_FALSE(HV::PropertyList::openStepValue(texts.at(0)).has_value());
    // The last entry may go without its semicolon.
    EXPECT_EQ(HV::PropertyList::openStepValue(texts.at(1)), QVariant(QVariantMap{{QStringLiteral("a"), QStringLiteral("b")}}));
}

// Nesting and size are held to the limits while reading, so a deep list
// never reaches the stack's end.
TEST(PropertyListOpenStep, KeepsWithinTheLimits)
{
    const HV::PropertyList::ShapeLimits limits{8, 20};
    EXPECT_TRUE(HV::PropertyList::openStepValue(QByteArray(8, '(') + QByteArray(8, ')'), limits).has_value());
    EXPECT_FALSE(HV::PropertyList::openStepValue(QByteArray(9, '(') + QByteArray(9, ')'), limits).has_value());
    EXPECT_FALSE(HV::PropertyList::openStepValue(QByteArray(200000, '(') + QByteArray(200000, ')')).has_value());
    QByteArray wide = "(";
    for (int index = 0; index < 30; ++index)
        wide += "a,";
    wide += ")";
    EXPECT_FALSE(HV::PropertyList::openStepValue(wide, limits).has_value());
    EXPECT_TRUE(HV::PropertyList::openStepValue(wide).has_value());
}

} // namespace
