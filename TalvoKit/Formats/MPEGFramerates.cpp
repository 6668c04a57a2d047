/*
 * Decides from the default locale whether NTSC applies, and keeps the answer for the life of the
 * process.
 */
#include "TalvoKit/Formats/MPEGFramerates.h"

#include <QLocale>
#include <QStringList>

namespace MPEGFramerates {

bool usesNTSC()
{
    // Initialized on the first call, so a later change of the default locale has no effect on
    // formats created afterwards.
    static const bool value = [] {
        const QString identifier = QLocale().name();
        if (identifier == QLatin1String("en_US"))
            return true;
        static const QStringList regions{QStringLiteral("CA"), QStringLiteral("MX"), QStringLiteral("BB"),
                                         QStringLiteral("CU"), QStringLiteral("DO"), QStringLiteral("SV"),
                                         QStringLiteral("GT"), QStringLiteral("HT"), QStringLiteral("HN"),
                                         QStringLiteral("NI"), QStringLiteral("PA"), QStringLiteral("BO"),
                                         QStringLiteral("EC"), QStringLiteral("CO"), QStringLiteral("GY"),
                                         QStringLiteral("JP"), QStringLiteral("KR"), QStringLiteral("PH"),
                                         QStringLiteral("WS")};
        // The name has the form language_COUNTRY, so the ending is compared whatever the language:
        // "fr_CA" and "ja_JP" match, while "de_DE" matches nothing and gives false.
        for (const QString& region : regions)
            if (identifier.endsWith(region))
                return true;
        return false;
    }();
    return value;
}

} // namespace MPEGFramerates
