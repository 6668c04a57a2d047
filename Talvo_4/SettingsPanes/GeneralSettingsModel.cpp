/*
 * The rules behind the maximum picker, its custom alert and the performance footer are worked out
 * here without widgets. Static functions turn a stored maximum into entries, a starting number or
 * a footer, while the instance methods write to the kit's settings and rebuild the queue. A custom
 * number and a cancelled alert both go through chooseMaximum, so they share its store-then-rebuild
 * order.
 */
#include "Talvo_4/SettingsPanes/GeneralSettingsModel.h"

#include "TalvoKit/Queue/TaskSupport.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <algorithm>

namespace {

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

} // namespace

QList<qint64> GeneralSettingsModel::offeredMaximums()
{
    return {1, 2, 3, 4, 5, 10};
}

QList<GeneralSettingsModel::MaximumEntry> GeneralSettingsModel::maximumEntries(std::optional<qint64> stored)
{
    const MaximumEntry divider{MaximumEntry::Kind::divider, std::nullopt, QString()};
    QList<MaximumEntry> entries{{MaximumEntry::Kind::choice, std::nullopt, text("Default")}, divider};
    for (const qint64 number : offeredMaximums())
        entries.append({MaximumEntry::Kind::choice, number, QString::number(number)});
    entries.append(divider);
    // A stored 7 is not offered, so it gets its own entry between the last numbers and
    // "Custom..."; a stored 5 adds nothing, which avoids a duplicate.
    if (stored && !offeredMaximums().contains(*stored)) {
        entries.append({MaximumEntry::Kind::choice, *stored, QString::number(*stored)});
        entries.append(divider);
    }
    entries.append({MaximumEntry::Kind::choice, customEntryValue, text("Custom...")});
    return entries;
}

qint64 GeneralSettingsModel::initialCustomMaximum(std::optional<qint64> stored)
{
    return stored.value_or(defaultCustomMaximum);
}

std::optional<qint64> GeneralSettingsModel::customMaximum(const QString& text, const QLocale& locale)
{
    bool ok = false;
    // The locale decides what counts as a number: " 12 " gives 12, while an empty text, "2.5" and
    // "0" give none.
    const qint64 number = locale.toLongLong(text.trimmed(), &ok);
    if (!ok || number < 1)
        return std::nullopt;
    return number;
}

std::optional<QString> GeneralSettingsModel::performanceFooter(bool lowPowerMode, std::optional<qint64> maximum)
{
    // Low-power mode is tested first because it runs one conversion at a time whatever maximum is
    // stored.
    if (lowPowerMode)
        return text("Conversions may take longer to complete as the number of cores used will be limited and only "
                    "one conversion will run at a time.");
    if (!maximum)
        return text("Number of concurrent conversions will be determined automatically based on the number of cores "
                    "of your computer's processor.");
    return std::nullopt;
}

GeneralSettingsModel::GeneralSettingsModel(TalvoKitSettings kit, std::function<void()> recreateQueue)
    : m_kit(kit), m_recreateQueue(std::move(recreateQueue))
{
}

GeneralSettingsModel::Choice GeneralSettingsModel::chooseMaximum(std::optional<qint64> value)
{
    // An empty value differs from customEntryValue, so "Default" takes the storing path and clears
    // the maximum.
    const bool custom = value == customEntryValue;
    if (!custom)
        m_kit.setMaxNumberOfConcurrentConversions(value);
    // Comes after the write, so a rebuilt queue can read the new maximum.
    recreateQueue();
    return custom ? Choice::opensCustomAlert : Choice::stored;
}

void GeneralSettingsModel::commitCustomMaximum(qint64 maximum)
{
    // The alert accepts no number below 1; a caller that passes one gets 1,
    // so the queue always runs something.
    chooseMaximum(std::max<qint64>(maximum, 1));
}

void GeneralSettingsModel::cancelCustomMaximum()
{
    chooseMaximum(m_kit.maxNumberOfConcurrentConversions());
}

void GeneralSettingsModel::lowPowerModeChanged()
{
    recreateQueue();
}

void GeneralSettingsModel::recreateQueue()
{
    if (m_recreateQueue)
        m_recreateQueue();
    else
        TaskSupport::recreateQueue();
}
