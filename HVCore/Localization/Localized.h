#pragma once

#include "HVCore/Localization/HVBundle.h"

#include <QString>
#include <QVariantList>

#include <optional>

// The text for `key` from the bundle's string tables, in the bundle's
// language or the one given; the key itself when no table holds it. Texts
// looked up without arguments are returned untouched (a lone "%" stays).
QString Localized(const QString& key, const HVBundle& bundle = HVBundle::core(),
                  const std::optional<QString>& language = std::nullopt);

// The same text used as a printf-style format for `arguments` (see
// PrintfFormatter for the accepted specifiers; "%%" writes a percent sign).
// A translation whose specifiers do not fit the arguments is logged and the
// key, formatted, stands in for it; when even the key does not fit, the text
// comes back unformatted. A key with plural forms in the tables takes the
// form of its first numeric argument ("1 Conversion", "2 Conversions").
QString Localized(const QString& key, const QVariantList& arguments, const HVBundle& bundle = HVBundle::core(),
                  const std::optional<QString>& language = std::nullopt);
