/*
 * Both functions fetch their text from the shared localization center; the second also fills in
 * arguments. It takes the first numeric argument as the plural count, looks the text up with it
 * and hands the result to PrintfFormatter, whose refusal leads to weaker fallbacks instead of a
 * failure.
 */
#include "HVCore/Localization/Localized.h"

#include "HVCore/Foundation/VariantExtensions.h"
#include "HVCore/Localization/HVLocalizationCenter.h"
#include "HVCore/Localization/PrintfFormatter.h"
#include "HVCore/Logging/HVLog.h"

QString Localized(const QString& key, const HVBundle& bundle, const std::optional<QString>& language)
{
    return HVLocalizationCenter::shared().localizedString(key, language, bundle);
}

namespace {

// The first number among the arguments: the count a text with plural forms
// is chosen by.
std::optional<double> firstCount(const QVariantList& arguments)
{
    // The order in the list decides, not the order in the text: for ("Anna", 3, 5) the count is 3.
    for (const QVariant& argument : arguments) {
        const int type = argument.typeId();
        if (HV::Variant::isSizedIntegerType(type) || HV::Variant::isFloatingType(type))
            return argument.toDouble();
    }
    return std::nullopt;
}

} // namespace

QString Localized(const QString& key, const QVariantList& arguments, const HVBundle& bundle,
                  const std::optional<QString>& language)
{
    const std::optional<double> count = firstCount(arguments);
    const QString text = count ? HVLocalizationCenter::shared().localizedString(key, *count, language, bundle)
                               : Localized(key, bundle, language);
    if (arguments.isEmpty())
        return text;
    if (auto formatted = PrintfFormatter::format(text, arguments))
        return *formatted;
    HVLog([&] {
        return QStringLiteral("Localized string '") + text + QStringLiteral("' for key '") + key
               + QStringLiteral("' doesn't fit its ") + QString::number(arguments.size()) + QStringLiteral(" arguments.");
    });
    // The key serves as a format too: "%li Files" with 3 gives "3 Files" even when its translation
    // asks for two arguments.
    if (auto formatted = PrintfFormatter::format(key, arguments))
        return *formatted;
    return text;
}
