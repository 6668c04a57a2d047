/*
 * Lets QLocale parse a language identifier and builds an English label from the language, adding a
 * script or territory if the identifier has a second part.
 */
#include "TalvoUIKit/DocumentEditors/LocaleDisplayName.h"

#include <QLocale>
#include <QStringList>

namespace LocaleDisplayName {

QString displayName(const QString& identifier)
{
    const QLocale locale(identifier);
    // QLocale falls back to the C locale for a name it cannot parse.
    if (locale.language() == QLocale::C || identifier.isEmpty())
        return identifier;
    QString name = QLocale::languageToString(locale.language());
    // What the identifier names beyond the language, not what QLocale adds
    // of its own ("en" stays "English").
    const QStringList parts = QString(identifier).replace(QLatin1Char('_'), QLatin1Char('-')).split(QLatin1Char('-'));
    if (parts.size() > 1) {
        // Four letters, as in "Hans", mean a script; otherwise the territory is used. "zh-Hans-CN"
        // therefore shows its script only.
        const QString detail = parts.at(1).size() == 4 ? QLocale::scriptToString(locale.script())
                                                       : QLocale::territoryToString(locale.territory());
        if (!detail.isEmpty() && detail != QLatin1String("Default") && detail != QLatin1String("AnyTerritory"))
            name += QStringLiteral(" (") + detail + QLatin1Char(')');
    }
    return name;
}

} // namespace LocaleDisplayName
