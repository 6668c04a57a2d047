#include "HVCore/Text/FileNameDisplay.h"

#include <QList>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char* name;
    QString fileName;
    QString displayed;
};

} // namespace

// Control characters become visible marks; every other character, of any
// script or plane, stands as it is.
TEST(FileNameDisplay, controlCharactersBecomeVisibleMarks)
{
    const QString hebrew = QStringLiteral("קובץ מקולקל.mp4");
    const QString emoji = QStringLiteral("clip 🎬👩🏽‍💻.mov");
    const QString longName = QString(251, u'a') + QStringLiteral(".mp4");
    const QList<Case> cases{
        {"plain", QStringLiteral("clip.mp4"), QStringLiteral("clip.mp4")},
        {"empty", QString(), QString()},
        {"line feed", QStringLiteral("line one\nline two.mp4"), QStringLiteral("line one⏎line two.mp4")},
        {"carriage return and line feed", QStringLiteral("a\r\nb"), QStringLiteral("a␍⏎b")},
        {"tab, NUL and escape", QStringLiteral("a\tb") + QChar(u'\0') + QStringLiteral("\x1B"),
         QStringLiteral("a␉b␀␛")},
        {"delete", QStringLiteral("a\x7F"), QStringLiteral("a␡")},
        {"unit separator", QStringLiteral("a\x1F"), QStringLiteral("a␟")},
        {"next line and separators", QStringLiteral("a\u0085b\u2028c\u2029d"), QStringLiteral("a⏎b⏎c⏎d")},
        {"other C1 control", QStringLiteral("a\u009Bb"), QStringLiteral("a\uFFFDb")},
        // A direction control would reorder the name's own characters:
        // "photo" RLO "gpj.exe" would read "photoexe.jpg".
        {"right-to-left override", QStringLiteral("photo\u202Egpj.exe"), QStringLiteral("photo⟨RLO⟩gpj.exe")},
        {"embeddings, overrides and their pop", QStringLiteral("\u202Aa\u202Bb\u202Cc\u202Dd"),
         QStringLiteral("⟨LRE⟩a⟨RLE⟩b⟨PDF⟩c⟨LRO⟩d")},
        {"isolates and their pop", QStringLiteral("\u2066a\u2067b\u2068c\u2069"),
         QStringLiteral("⟨LRI⟩a⟨RLI⟩b⟨FSI⟩c⟨PDI⟩")},
        {"marks", QStringLiteral("1\u200E2\u200F3\u061C4"), QStringLiteral("1⟨LRM⟩2⟨RLM⟩3⟨ALM⟩4")},
        {"no-break space and Latin-1 letters", QStringLiteral("caf\u00E9\u00A0x"), QStringLiteral("caf\u00E9\u00A0x")},
        {"right to left", hebrew, hebrew},
        {"emoji with joiners and skin tone", emoji, emoji},
        {"long name", longName, longName},
    };
    for (const Case& entry : cases) {
        EXPECT_EQ(HV::displayedFileName(entry.fileName), entry.displayed) << entry.name;
        EXPECT_EQ(HV::isolatedFileName(entry.fileName), u'\u2068' + entry.displayed + u'\u2069') << entry.name;
    }
}

// The run that sets a name apart is closed exactly once, at its end, whatever
// direction controls the name holds (they are marks inside it); its
// direction is found inside it alone.
TEST(FileNameDisplay, isolatedNameIsOneBalancedRun)
{
    const struct
    {
        const char* name;
        QString fileName;
        QString isolated;
    } cases[]{
        {"closing isolate without opener", QStringLiteral("a\u2069\u202Eb"), QStringLiteral("\u2068a⟨PDI⟩⟨RLO⟩b\u2069")},
        {"opener left open", QStringLiteral("a\u2067b"), QStringLiteral("\u2068a⟨RLI⟩b\u2069")},
        {"balanced isolates", QStringLiteral("\u2066a\u2069\u2067b\u2069"),
         QStringLiteral("\u2068⟨LRI⟩a⟨PDI⟩⟨RLI⟩b⟨PDI⟩\u2069")},
        {"nested openers", QStringLiteral("\u2068\u2066x"), QStringLiteral("\u2068⟨FSI⟩⟨LRI⟩x\u2069")},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(HV::isolatedFileName(entry.fileName), entry.isolated) << entry.name;
        const QString inside = entry.isolated.mid(1, entry.isolated.size() - 2);
        EXPECT_TRUE(std::none_of(inside.cbegin(), inside.cend(),
                                 [](QChar character) { return HV::isDirectionControl(character.unicode()); }))
            << entry.name;
    }

    // An English sentence around a Hebrew name stays left to right: the
    // first strong character outside the run decides.
    const QString sentence = QStringLiteral("• '") + HV::isolatedFileName(QStringLiteral("קובץ מקולקל.mp4"))
                             + QStringLiteral("' cannot be processed.");
    EXPECT_FALSE(sentence.isRightToLeft());
    EXPECT_TRUE((QStringLiteral("• '") + QStringLiteral("קובץ מקולקל.mp4") + QStringLiteral("' cannot be processed."))
                    .isRightToLeft());
}
