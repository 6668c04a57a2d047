#include "HVCore/Localization/Localized.h"

#include "HVCore/Localization/HVLocalizationCenter.h"
#include "HVCore/Localization/PrintfFormatter.h"
#include "HVCore/Logging/HVLog.h"

QString Localized(const QString& key, const HVBundle& bundle, const std::optional<QString>& language)
{
    return HVLocalizationCenter::shared().localizedString(key, language, bundle);
}

QString Localized(const QString& key, const QVariantList& arguments, const HVBundle& bundle,
                  const std::optional<QString>& language)
{
    const QString text = Localized(key, bundle, language);
    if (arguments.isEmpty())
        return text;
    if (auto formatted = PrintfFormatter::format(text, arguments))
        return *formatted;
    HVLog([&] {
        return QStringLiteral("Localized string '") + text + QStringLiteral("' for key '") + key
               + QStringLiteral("' doesn't fit its ") + QString::number(arguments.size()) + QStringLiteral(" arguments.");
    });
    if (auto formatted = PrintfFormatter::format(key, arguments))
        return *formatted;
    return text;
}
